#pragma once

#include "BridgeCommand.h"
#include "TurntableState.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class RvcSession;

// The serial side of one turntable on the network, for as long as the
// bridge runs: it keeps a session with the RVC open, opens it again 2 s
// after a port went missing or the RVC fell silent, greets the RVC as the
// desktop tool does, and follows every report into the state.
//
// Commands wait in a small outbox of their own and go to the RVC one at a
// time, each after the answer to the one before. The outbox never grows
// with the traffic: a new turn replaces one that has not left yet, and a
// command of any other kind replaces the waiting one of its kind. The
// emergency stop never waits.
class TurntableLink : public QObject
{
    Q_OBJECT
public:
    // Starting: the first try has not ended yet, there is nothing to tell.
    enum class Availability { Starting, NoDevice, NoAnswer, Online };

    struct Options
    {
        QString id;
        QString port;
        int answerTimeoutMs = 2000;
    };

    static constexpr int RetryMs = 2000;
    // A quiet RVC is asked for its status, so one switched off is noticed
    // without a command.
    static constexpr int QuietMs = 1000;

    explicit TurntableLink(const Options &options, QObject *parent = nullptr);
    ~TurntableLink() override;

    // The first try at the port, at once.
    void start();
    // Checks the command against the state and takes it: returns why it
    // is refused, and then nothing is sent.
    std::optional<QString> submit(const BridgeCommand &command);
    // Says goodbye to the RVC; stopped() follows, also when it is not there.
    void shutdown();

    Availability availability() const { return availability_; }
    const TurntableState &state() const { return state_; }
    const Options &options() const { return options_; }

signals:
    void availabilityChanged();
    void stateChanged();
    void stopped();

private:
    void attempt();
    void greeted();
    void onDatagram(int code);
    void onFinished(int status);
    void onProblem(const QString &message);
    void onQuiet();
    void queue(const BridgeCommand &command);
    // Sends the next waiting command once the last one is answered; each
    // answer calls it again.
    void feed();
    void dropWaitingTurns();
    void sendTurn(int target, std::optional<int> direction);
    void refresh();
    void setAvailability(Availability availability);
    bool holdsEmergency() const;

    Options options_;
    std::unique_ptr<RvcSession> session_;
    Availability availability_ = Availability::Starting;
    TurntableState state_;
    QList<BridgeCommand> outbox_;
    // The target of the last turn sent, until the bridge stands again.
    std::optional<int> target_;
    QString lastProblem_;
    bool stopping_ = false;
    QTimer retry_;
    QTimer quiet_;
};
