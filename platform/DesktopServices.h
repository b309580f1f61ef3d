#pragma once

#include <QString>

class QWidget;

// Everything that would block or make a sound goes through here, so tests can
// replace it with a recorder and never wait on a modal dialog.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    // A modal message box with one text and an OK button; the detail, when
    // given, is shown as the box's detailed text.
    virtual void showMessage(QWidget *parent, const QString &text, const QString &detail = {}) = 0;
    // An open-file dialog; an empty result means the user cancelled.
    virtual QString chooseFileToOpen(QWidget *parent, const QString &filter) = 0;
    virtual void beep() = 0;

    static DesktopServices &instance();
    // Installs a replacement (tests); nullptr restores the real dialogs.
    static void install(DesktopServices *services);
};

class RealDesktopServices : public DesktopServices
{
public:
    void showMessage(QWidget *parent, const QString &text, const QString &detail = {}) override;
    QString chooseFileToOpen(QWidget *parent, const QString &filter) override;
    void beep() override;
};
