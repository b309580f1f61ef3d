#pragma once

#include "BridgeCommand.h"
#include "CommandEnding.h"
#include "CommandOutbox.h"
#include "EmergencyLatch.h"
#include "LineBudget.h"
#include "LineLending.h"
#include "OwnAnswerFilter.h"
#include "RvcReports.h"
#include "SessionRelay.h"
#include "TurntableState.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class RvcSession;
class SerialPortService;

// The serial side of one turntable on the network, and the one owner of
// its line: whatever is written to the RVC, in every state of the line
// (greeting, the bridge's own, waiting to be lent, lent to a configuration
// session, returning, offline), is decided in pump() alone.
//
// It keeps a session with the RVC open, opens it again 2 s after a port
// went missing or the RVC fell silent, greets the RVC as the desktop tool
// does, and follows every datagram the line carries into RvcReports, which
// makes the published state out of what the RVC itself said.
//
// The emergency stop always goes first and the same way: it drops every
// waiting command (and every session datagram not yet written), goes to the
// line at once between two datagrams, is written once more if the RVC does
// not confirm it in time (EmergencyLatch), and with no line open it is told
// and held until one is. Commands wait in the CommandOutbox and go one at a
// time, each after the answer to the one before; an answer that does not
// come is asked for once more before the session is given up.
//
// The line can be lent to one configuration session (LineLending): every
// waiting command is cancelled, and once nothing of the bridge's own is
// unanswered the session's whole datagrams (SessionRelay) go to the line,
// no faster than it carries them, and every byte the line carries after the
// grant goes back to it. When it ends, the bridge only watches for the
// greeting delay, so the RVC's answers to the session's last commands end
// nothing, then greets the RVC again.
class TurntableLink : public QObject
{
    Q_OBJECT
public:
    // Starting: the first try has not ended yet, there is nothing to tell.
    enum class Availability { Starting, NoDevice, NoAnswer, Online };
    // Makes the port for each new session; none: the real serial port.
    using PortFactory = std::function<std::unique_ptr<SerialPortService>()>;

    struct Options
    {
        QString id;
        QString port;
        int answerTimeoutMs = 2000;
        int answerRetries = 1;
    };

    static constexpr int RetryMs = 2000;
    // A quiet RVC is asked for its status, so one switched off is noticed
    // without a command.
    static constexpr int QuietMs = 1000;
    // How long the start of a session's datagram waits for the rest.
    static constexpr int PartialMs = 500;

    explicit TurntableLink(const Options &options, PortFactory ports = {}, QObject *parent = nullptr);
    ~TurntableLink() override;

    // The first try at the port, at once.
    void start();
    // Checks the command against the state and takes it: returns why it
    // is refused, and then nothing is sent. A command taken ends later by
    // commandEnded() with the ticket given here.
    std::optional<QString> submit(const BridgeCommand &command, quint64 ticket = 0);
    // Says goodbye to the RVC; stopped() follows, also when it is not there.
    void shutdown();

    // Promises the line to a configuration session: relayStarted() follows,
    // at once or once the line is free. False, and nothing changes, unless
    // the RVC is online and the line is the bridge's own or on its way back.
    bool lend(const SessionMessages::Holder &holder);
    // Bytes of the session, for the line.
    void relayToLine(const QByteArray &bytes);
    // The session has ended: the line comes back after the greeting delay.
    void takeBack();
    // Lent, or waiting to be.
    bool isLent() const { return lending_.isPromised(); }

    Availability availability() const { return availability_; }
    const TurntableState &state() const { return state_; }
    const Options &options() const { return options_; }
    // An emergency stop is not yet confirmed, or a release is on its way:
    // what the RVC holds is about to change.
    bool isEmergencySettling() const;
    // Bytes held for the line that the port has not taken yet.
    qsizetype heldForLine() const { return relay_.held(); }

signals:
    void availabilityChanged();
    void stateChanged();
    // A command taken by submit() has ended.
    void commandEnded(const CommandEnding &ending);
    // Something went wrong that no one command is told of, for the network
    // to hear.
    void problem(const QString &message);
    void stopped();
    // The line is the session's now.
    void relayStarted();
    // Bytes the line carried, for the session, in order.
    void relayed(const QByteArray &bytes);
    // The session lost the line: the RVC is gone, or the session sent more
    // than the line can carry.
    void relayLost(const QString &reason);

private:
    // Writes whatever is next, if anything may go now.
    void pump();
    void attempt();
    void greeted();
    // Where the deck stands and what the RVC runs, before the network hears
    // that it is there.
    void fetchStanding();
    void onOpened();
    void onFinished(int status);
    void onProblem(const QString &message);
    void onQuiet();
    void onLineBytes(const QByteArray &bytes);
    void onDatagram(int code);

    void emergency(quint64 ticket);
    void writeStop();
    void stopOverdue();
    void stopAnswered();
    void askStatusThenPump();

    void queue(const CommandOutbox::Entry &entry);
    void feed();
    // Sends one command taken from the outbox; false when it ended without
    // going to the line.
    bool send(const CommandOutbox::Entry &entry);
    void answeredThenPump();

    void writeSessionDatagrams();
    void sessionStopWritten();
    void onPacer();
    void grant();
    void giveBack();
    void endRelay(const QString &reason);

    void end(const QList<CommandEnding> &endings);
    void end(quint64 ticket, CommandEnding::Outcome outcome, const QString &reason);
    void refresh();
    void setAvailability(Availability availability);
    QString offlineReason() const;
    bool isTalking() const;

    Options options_;
    PortFactory ports_;
    std::unique_ptr<RvcSession> session_;
    Availability availability_ = Availability::Starting;
    TurntableState state_;
    RvcReports reports_;
    CommandOutbox outbox_;
    EmergencyLatch stop_;
    // The tickets of emergency stops taken and not yet written.
    QList<quint64> stopTickets_;
    LineLending lending_;
    SessionRelay relay_;
    LineBudget budget_;
    OwnAnswerFilter ownAnswers_;
    QString lastProblem_;
    bool stopping_ = false;
    QTimer retry_;
    QTimer quiet_;
    // How long the RVC may take to confirm an emergency stop.
    QTimer stopConfirm_;
    // The greeting delay after a session, watching only.
    QTimer returning_;
    // Refills the budget as the line carries what was written.
    QTimer pacer_;
    QTimer partial_;
};
