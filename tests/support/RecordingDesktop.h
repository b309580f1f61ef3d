#pragma once

#include <platform/DesktopServices.h>

#include <QStringList>

#include <functional>

// Stands in for the real dialogs while a test runs: records messages and
// beeps, and answers file dialogs from a preset list.
class RecordingDesktop : public DesktopServices
{
public:
    RecordingDesktop() { DesktopServices::install(this); }
    ~RecordingDesktop() override { DesktopServices::install(nullptr); }

    QString chooseFileToOpen(QWidget *parent, const QString &filter) override;
    void beep() override { ++beeps; }

    QStringList messages;
    QStringList details;
    QStringList filters;
    QStringList filesToChoose;
    int beeps = 0;
    // Runs while a message shows, as the events of a modal box's own loop do.
    std::function<void(const QString &text)> whileShowing;

protected:
    void presentMessage(QWidget *parent, const QString &text, const QString &detail) override;
};
