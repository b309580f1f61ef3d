#include "TurntableLink.h"

#include <client/ExitStatus.h>
#include <client/RvcSession.h>
#include <client/TurnRules.h>
#include <link/Protocol.h>
#include <link/SharedState.h>
#include <operation/EmergencyStop.h>
#include <operation/OperationPayloads.h>

#include <QLoggingCategory>

#include <algorithm>
#include <array>

namespace {
Q_LOGGING_CATEGORY(bridgeLog, "rvc.mqtt", QtInfoMsg)

using Kind = BridgeCommand::Kind;
} // namespace

TurntableLink::TurntableLink(const Options &options, QObject *parent)
    : QObject(parent)
    , options_(options)
{
    retry_.setSingleShot(true);
    retry_.setInterval(RetryMs);
    connect(&retry_, &QTimer::timeout, this, &TurntableLink::attempt);
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietMs);
    connect(&quiet_, &QTimer::timeout, this, &TurntableLink::onQuiet);
}

TurntableLink::~TurntableLink() = default;

void TurntableLink::start()
{
    attempt();
}

void TurntableLink::attempt()
{
    if (stopping_ || session_)
        return;
    session_ = std::make_unique<RvcSession>(RvcSession::Options {options_.port, options_.answerTimeoutMs});
    connect(session_.get(), &RvcSession::datagram, this, &TurntableLink::onDatagram);
    connect(session_.get(), &RvcSession::problem, this, &TurntableLink::onProblem);
    // Queued: the session ends itself from inside its own calls, and is
    // let go of only once they have returned.
    connect(session_.get(), &RvcSession::finished, this, &TurntableLink::onFinished, Qt::QueuedConnection);
    session_->start([this] { greeted(); });
}

void TurntableLink::greeted()
{
    qCInfo(bridgeLog, "%s: the RVC on %s answers", qUtf8Printable(options_.id), qUtf8Printable(options_.port));
    lastProblem_.clear();
    // Where the bridge stands and what it runs, before the network hears
    // that it is there.
    session_->send({{Protocol::CmdStatusVragen}, {Protocol::CmdVersieVragen}}, Protocol::CmdVersieVragen, [this] {
        setAvailability(Availability::Online);
        feed();
    });
}

void TurntableLink::onProblem(const QString &message)
{
    // A missing adapter is tried every two seconds; the log says it once.
    if (message == lastProblem_)
        return;
    lastProblem_ = message;
    qCWarning(bridgeLog, "%s: %s", qUtf8Printable(options_.id), qUtf8Printable(message));
}

void TurntableLink::onFinished(int status)
{
    if (session_ && !session_->isDone())
        return;
    session_.reset();
    outbox_.clear();
    quiet_.stop();
    target_.reset();
    refresh();
    if (stopping_) {
        emit stopped();
        return;
    }
    setAvailability(status == ExitStatus::NoAnswer ? Availability::NoAnswer : Availability::NoDevice);
    retry_.start();
}

void TurntableLink::setAvailability(Availability availability)
{
    if (availability_ == availability)
        return;
    availability_ = availability;
    refresh();
    emit availabilityChanged();
}

std::optional<QString> TurntableLink::submit(const BridgeCommand &command)
{
    if (stopping_)
        return QStringLiteral("the bridge is shutting down");
    if (availability_ != Availability::Online || !session_ || !session_->isTalking()) {
        return availability_ == Availability::NoAnswer
            ? QStringLiteral("the RVC on %1 is not answering").arg(options_.port)
            : QStringLiteral("no RVC on %1").arg(options_.port);
    }
    SharedState &shared = session_->state();
    switch (command.kind) {
    case Kind::Turn:
    case Kind::HalfTurn:
        if (holdsEmergency())
            return QStringLiteral("an emergency stop holds the bridge; release it first");
        break;
    case Kind::Emergency:
        EmergencyStop::stop(shared.NoodstopStatus);
        // Nothing that waits makes sense once the bridge must stand.
        dropWaitingTurns();
        session_->sendAtOnce(Protocol::CmdStop, {Protocol::StopEmergency}, [this] { feed(); });
        refresh();
        return std::nullopt;
    case Kind::Release:
        if (!EmergencyStop::release(shared.NoodstopStatus))
            return QStringLiteral("no emergency stop to release: the RVC has not reported one");
        break;
    default:
        break;
    }
    if (command.kind == Kind::HalfTurn) {
        // Counted from where the bridge stands now, as the operation
        // window's button does.
        const TurnRules::Turn half = TurnRules::halfTurn(shared.DraaiPositieHuidig, *command.direction);
        queue(BridgeCommand::turnTo(half.position, half.direction));
    } else {
        queue(command);
    }
    feed();
    return std::nullopt;
}

void TurntableLink::queue(const BridgeCommand &command)
{
    if (command.kind == Kind::Turn) {
        const std::optional<int> standing = state_.standing();
        const bool turnUnderWay = state_.moving || target_.has_value()
            || std::any_of(outbox_.cbegin(), outbox_.cend(),
                           [](const BridgeCommand &waiting) { return waiting.kind == Kind::Turn; });
        // Already there and nothing else asked: nothing to do.
        if (standing == command.position && !turnUnderWay)
            return;
    }
    if (command.kind == Kind::Stop)
        dropWaitingTurns();
    if (command.kind == Kind::Turn) {
        target_ = command.position;
        refresh();
    }
    for (BridgeCommand &waiting : outbox_) {
        if (waiting.kind == command.kind) {
            waiting = command;
            return;
        }
    }
    outbox_.append(command);
}

void TurntableLink::dropWaitingTurns()
{
    if (outbox_.removeIf([](const BridgeCommand &waiting) { return waiting.kind == Kind::Turn; }) == 0)
        return;
    if (!state_.moving) {
        target_.reset();
        refresh();
    }
}

void TurntableLink::feed()
{
    while (session_ && session_->isTalking() && !session_->isAwaiting() && !outbox_.isEmpty()) {
        const BridgeCommand command = outbox_.takeFirst();
        switch (command.kind) {
        case Kind::Turn:
        case Kind::HalfTurn:
            if (holdsEmergency()) {
                target_.reset();
                refresh();
                continue;
            }
            sendTurn(command.position, command.direction);
            break;
        case Kind::Stop: {
            static constexpr std::array<int, 1> normal {Protocol::StopNormal};
            session_->send({{Protocol::CmdStop, normal}}, Protocol::CmdStop, [this] { feed(); });
            break;
        }
        case Kind::Release:
            session_->send({{Protocol::CmdNoodstopOpheffen}}, Protocol::CmdNoodstopOpheffen, [this] {
                // The RVC lifted the stop; its status says where the bridge is.
                session_->state().MotorStatus = Protocol::MotorStopped;
                refresh();
                session_->send({{Protocol::CmdStatusVragen}}, Protocol::CmdStatusVragen, [this] { feed(); });
            });
            break;
        case Kind::Relay: {
            const auto payload = OperationPayloads::relay(QString::number(command.relay));
            session_->send({{Protocol::CmdRelais, payload}}, Protocol::CmdRelais, [this] { feed(); });
            break;
        }
        case Kind::Polarity: {
            const std::array<int, 1> payload {OperationPayloads::polarityTo(command.reversed)};
            session_->send({{Protocol::CmdBrugPoling, payload}}, Protocol::CmdBrugPoling, [this] { feed(); });
            break;
        }
        case Kind::Emergency:
            break;
        }
    }
}

void TurntableLink::sendTurn(int target, std::optional<int> direction)
{
    SharedState &shared = session_->state();
    const bool standsThere = shared.MotorStatus == Protocol::MotorStopped && shared.DraaiPositieHuidig == target;
    if (standsThere && !state_.moving) {
        target_.reset();
        refresh();
        return;
    }
    shared.DraaiRichting = direction.value_or(TurnRules::shorterDirection(shared.DraaiPositieHuidig, target));
    shared.DraaiPositieDoel = target;
    target_ = target;
    const auto payload = OperationPayloads::turnTo(shared.DraaiRichting, shared.DraaiPositieDoel);
    session_->send({{Protocol::CmdDraaiNaar, payload}}, Protocol::CmdDraaiNaar, [this] { feed(); });
    refresh();
}

void TurntableLink::onQuiet()
{
    if (!session_ || !session_->isTalking())
        return;
    if (!session_->isAwaiting() && outbox_.isEmpty())
        session_->send({{Protocol::CmdStatusVragen}}, Protocol::CmdStatusVragen, [this] { feed(); });
    quiet_.start();
}

void TurntableLink::onDatagram(int code)
{
    quiet_.start();
    SharedState &shared = session_->state();
    if (code == Protocol::CmdVersieVragen) {
        const DatagramReceiver &in = shared.Receiver;
        state_.firmware = QStringLiteral("%1.%2 build %3").arg(in.payload(1)).arg(in.payload(2)).arg(in.payload(3));
    }
    if (code == Protocol::CmdStatusVragen || code == Protocol::CmdPositieMelding) {
        // A status answer of 3 tells of a stop as surely as a report does:
        // the RVC may have been held before the bridge came.
        if (shared.MotorStatus == Protocol::MotorEmergency)
            shared.NoodstopStatus = EmergencyStopState::Reported;
        if (target_) {
            const TurnRules::Progress progress
                = TurnRules::progress(shared.MotorStatus, shared.DraaiPositieHuidig, *target_);
            if (progress != TurnRules::Progress::Moving)
                target_.reset();
        }
    }
    refresh();
}

bool TurntableLink::holdsEmergency() const
{
    if (!session_)
        return false;
    const SharedState &shared = session_->state();
    return shared.NoodstopStatus != EmergencyStopState::None || shared.MotorStatus == Protocol::MotorEmergency;
}

void TurntableLink::refresh()
{
    TurntableState next = state_;
    if (session_) {
        const SharedState &shared = session_->state();
        const int position = shared.DraaiPositieHuidig;
        next.position = TurnRules::isPosition(position) ? std::optional<int>(position) : next.position;
        const int motor = shared.MotorStatus;
        next.moving = motor == Protocol::MotorRight || motor == Protocol::MotorLeft;
        next.direction = next.moving
            ? std::optional<int>(motor == Protocol::MotorLeft ? Protocol::DirectionLeft : Protocol::DirectionRight)
            : std::nullopt;
        next.emergency
            = shared.NoodstopStatus == EmergencyStopState::Reported || shared.MotorStatus == Protocol::MotorEmergency;
    } else {
        next.moving = false;
        next.direction.reset();
    }
    next.target = target_;
    if (next == state_)
        return;
    state_ = next;
    emit stateChanged();
}

void TurntableLink::shutdown()
{
    if (stopping_)
        return;
    stopping_ = true;
    retry_.stop();
    quiet_.stop();
    outbox_.clear();
    if (!session_) {
        QMetaObject::invokeMethod(this, &TurntableLink::stopped, Qt::QueuedConnection);
        return;
    }
    // A session still greeting or talking says goodbye; answer 2, or its
    // timeout, ends it.
    session_->end(ExitStatus::Ok);
}
