#pragma once

#include "LinkRecorder.h"

#include <link/CommandQueue.h>
#include <link/DeviceLink.h>
#include <platform/SerialPortService.h>

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

// One talk with one RVC from the open port to the goodbye, on the event
// loop: greet it as the desktop tool does, let a caller send and wait, follow
// position reports, and say goodbye. Unlike the desktop tool it never waits
// for ever: every answer must come within the answer timeout, every report
// of a followed turn within the report timeout, or the talk ends and says
// why. Every front end that talks to an RVC without a window does it
// through this class.
class RvcSession : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // A name from the port list or a device path, as the user wrote it.
        QString port;
        int answerTimeoutMs = 2000;
        int reportTimeoutMs = 30000;
        // How often a datagram whose answer is overdue is written again
        // before the talk is given up: a line that loses one answer now and
        // then need not end it.
        int answerRetries = 0;
        // The name messages give it; empty: port. (An RVC on a broker is
        // opened by its row's name, and told by the turntable's ID.)
        QString shownName {};
    };

    // Without a port service the port is made for the kind the name lists
    // (PortKinds): a serial port, or any other kind the program offers.
    explicit RvcSession(const Options &options, std::unique_ptr<SerialPortService> port = {},
                        QObject *parent = nullptr);
    ~RvcSession() override;

    // Opens the port, sends CmdVerbinden Protocol::GreetingDelayMs after it
    // is open as the desktop tool does, and runs ready once the RVC has
    // answered it.
    void start(std::function<void()> ready);

    // Appends the commands together and sends the first; the others leave
    // one per answer. Runs answered when the answer with the code `last`
    // has come.
    void send(std::span<const CommandQueue::Command> commands, int last, std::function<void()> answered);
    void send(std::initializer_list<CommandQueue::Command> commands, int last, std::function<void()> answered)
    {
        send(std::span<const CommandQueue::Command>(commands.begin(), commands.size()), last, std::move(answered));
    }
    // Writes one command ahead of anything waiting, as the emergency stop
    // goes out, and drops what waited. Its answer is the one awaited from
    // now on.
    void sendAtOnce(int code, std::initializer_list<int> payload, std::function<void()> answered);
    // Writes one command at once and awaits nothing, while the RVC is
    // still being greeted: its answer would be taken for the greeting's.
    void writeAtOnce(int code, std::initializer_list<int> payload);
    // Runs report for every position report from now on, until it returns
    // true. A report comes before its handler's answer when the RVC sends
    // it first, so a turn is followed from the moment it is sent.
    void follow(std::function<bool()> report);

    // Sends CmdVerbreken and finishes with status once the RVC's answer 2
    // has closed the port, or when that answer is overdue.
    void end(int status);
    // Says why (problem) and finishes at once: the port closes without a
    // goodbye, since the RVC is not answering or not there.
    void abort(int status, const QString &message);

    // The port is on its way to open (one across the network).
    bool isOpening() const { return phase_ == Phase::Opening; }
    // The port is open and the talk has not ended: greeting or talking.
    bool isOpen() const { return phase_ == Phase::Greeting || phase_ == Phase::Talking; }
    // An answer is still awaited.
    bool isAwaiting() const { return awaited_ != 0; }
    // The RVC has answered the greeting and the talk has not ended.
    bool isTalking() const { return phase_ == Phase::Talking; }
    bool isDone() const { return phase_ == Phase::Done; }

    SharedState &state() { return link_.state(); }
    // The link under the talk, for a program that lends the line to
    // another for a while.
    DeviceLink &link() { return link_; }
    LinkRecorder &recorder() { return recorder_; }
    const Options &options() const { return options_; }

signals:
    // A datagram from the RVC has been acted on (every one but answer 2).
    void datagram(int code);
    // Why the talk is ending against the caller's wish, in one line.
    void problem(const QString &message);
    // The talk is over and the port is closed.
    void finished(int status);

private:
    QString shownName() const { return options_.shownName.isEmpty() ? options_.port : options_.shownName; }
    enum class Phase { Idle, Opening, Greeting, Talking, Ending, Done };

    void onOpened();
    void onOpenFailed(const PortOpenFailure &failure);
    void greet();
    void await(int code, std::function<void()> answered);
    void onDatagram(int code);
    void onClosed();
    void answerOverdue();
    void reportOverdue();
    void finish(int status);

    Options options_;
    // Before the link, which reports into it.
    LinkRecorder recorder_;
    DeviceLink link_;
    Phase phase_ = Phase::Idle;
    std::function<void()> ready_;
    int awaited_ = 0;
    int retriesLeft_ = 0;
    std::function<void()> answered_;
    std::function<bool()> report_;
    int endStatus_ = 0;
    QTimer greeting_;
    QTimer answerTimer_;
    QTimer reportTimer_;
};
