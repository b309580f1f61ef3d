#pragma once

#include <QWidget>

class WindowMain : public QWidget
{
    Q_OBJECT
public:
    explicit WindowMain(QWidget *parent = nullptr);
};
