#pragma once

#include "CtlOptions.h"
#include "LinkRecorder.h"

#include <link/CommandQueue.h>
#include <link/DeviceLink.h>
#include <platform/SerialPortService.h>

#include <QObject>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>

class Console;

// One talk with the RVC from start to end, on the event loop: open the
// port, greet the RVC as the desktop tool does, let a command send and
// wait, and say goodbye. Unlike the desktop tool it never waits for ever:
// every answer must come within the timeout, every position report of a
// followed turn within the turn timeout, or the talk ends with a message.
class Conversation : public QObject
{
    Q_OBJECT
public:
    // Without a port service the real serial port is used.
    Conversation(const CtlOptions &options, Console &console, std::unique_ptr<SerialPortService> port = {},
                 QObject *parent = nullptr);
    ~Conversation() override;

    // Opens the port, sends CmdVerbinden 750 ms later as the desktop tool
    // does, and runs ready once the RVC has answered it.
    void start(std::function<void()> ready);

    // Appends the commands together and sends the first; the others leave
    // one per answer. Runs answered when the answer with the code `last`
    // has come.
    void send(std::initializer_list<CommandQueue::Command> commands, int last, std::function<void()> answered);
    // Writes one command ahead of anything waiting, as the emergency stop goes out.
    void sendAtOnce(int code, std::initializer_list<int> payload, std::function<void()> answered);
    // Runs report for every position report from now on, until it returns
    // true. A report comes before its handler's answer when the RVC sends
    // it first, so a turn is followed from the moment it is sent.
    void follow(std::function<bool()> report);

    // Sends CmdVerbreken and finishes with status once the RVC's answer 2
    // has closed the port.
    void end(int status);
    // Tells why on standard error and finishes at once: the port closes
    // without a goodbye, since the RVC is not answering or not there.
    void abort(int status, const QString &message);

    SharedState &state() { return link_.state(); }
    LinkRecorder &recorder() { return recorder_; }
    Console &console() { return console_; }
    const CtlOptions &options() const { return options_; }

signals:
    // The talk is over and the port is closed.
    void finished(int status);

private:
    enum class Phase { Idle, Greeting, Talking, Ending, Done };

    void greet();
    void await(int code, std::function<void()> answered);
    void onDatagram(int code);
    void onClosed();
    void answerOverdue();
    void reportOverdue();
    void finish(int status);

    const CtlOptions &options_;
    Console &console_;
    // Before the link, which reports into it.
    LinkRecorder recorder_;
    DeviceLink link_;
    Phase phase_ = Phase::Idle;
    std::function<void()> ready_;
    int awaited_ = 0;
    std::function<void()> answered_;
    std::function<bool()> report_;
    int endStatus_ = 0;
    QTimer greeting_;
    QTimer answerTimer_;
    QTimer reportTimer_;
};
