#pragma once

#include <platform/DesktopServices.h>

#include <QStringList>

// Stands in for the real dialogs while a test runs: records messages and
// beeps, and answers file dialogs from a preset list.
class RecordingDesktop : public DesktopServices
{
public:
    RecordingDesktop() { DesktopServices::install(this); }
    ~RecordingDesktop() override { DesktopServices::install(nullptr); }

    void showMessage(QWidget *parent, const QString &text, const QString &detail = {}) override;
    QString chooseFileToOpen(QWidget *parent, const QString &filter) override;
    void beep() override { ++beeps; }

    QStringList messages;
    QStringList details;
    QStringList filters;
    QStringList filesToChoose;
    int beeps = 0;
};
