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
    // given, is shown as the box's detailed text. While a MessageHold lives
    // the box waits, and is shown from the event loop once the last hold
    // has ended, in the order the messages came.
    void showMessage(QWidget *parent, const QString &text, const QString &detail = {});
    // An open-file dialog; an empty result means the user cancelled.
    virtual QString chooseFileToOpen(QWidget *parent, const QString &filter) = 0;
    virtual void beep() = 0;

    static DesktopServices &instance();
    // Installs a replacement (tests); nullptr restores the real dialogs.
    // Messages still waiting are dropped with the services they were for.
    static void install(DesktopServices *services);

    // Held while received bytes are processed: a modal box runs an event
    // loop of its own, in which the next read would start before this one
    // has finished.
    class MessageHold
    {
    public:
        MessageHold();
        ~MessageHold();
        MessageHold(const MessageHold &) = delete;
        MessageHold &operator=(const MessageHold &) = delete;
    };

protected:
    // Shows the box now.
    virtual void presentMessage(QWidget *parent, const QString &text, const QString &detail) = 0;

private:
    static void showWaitingMessages();
};

class RealDesktopServices : public DesktopServices
{
public:
    QString chooseFileToOpen(QWidget *parent, const QString &filter) override;
    void beep() override;

protected:
    void presentMessage(QWidget *parent, const QString &text, const QString &detail) override;
};
