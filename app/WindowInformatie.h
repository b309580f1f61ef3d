#pragma once

#include <platform/SubWindow.h>

// Shows the help page for the settings window under a header line.
class WindowInformatie : public SubWindow
{
    Q_OBJECT
public:
    explicit WindowInformatie(QWidget *parent = nullptr);
};
