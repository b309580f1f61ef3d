#include "TurntableLink.h"

#include <client/ExitStatus.h>
#include <client/RvcSession.h>
#include <client/TurnRules.h>
#include <link/DeviceLink.h>
#include <link/Protocol.h>
#include <link/SharedState.h>
#include <operation/OperationPayloads.h>
#include <platform/SerialPortService.h>

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <utility>

namespace {
Q_LOGGING_CATEGORY(linkLog, "rvc.mqtt", QtInfoMsg)

using Kind = BridgeCommand::Kind;
using Outcome = CommandEnding::Outcome;
using Phase = LineLending::Phase;

bool isEmergencyStop(const QByteArray &datagram)
{
    return datagram.size() == 5 && datagram.at(1) == Protocol::CmdStop && datagram.at(2) == 1
        && datagram.at(3) == Protocol::StopEmergency;
}

} // namespace

TurntableLink::TurntableLink(const Options &options, PortFactory ports, QObject *parent)
    : QObject(parent)
    , options_(options)
    , ports_(std::move(ports))
{
    for (QTimer *timer : {&retry_, &quiet_, &stopConfirm_, &returning_, &pacer_, &partial_})
        timer->setSingleShot(true);
    retry_.setInterval(RetryMs);
    connect(&retry_, &QTimer::timeout, this, &TurntableLink::attempt);
    quiet_.setInterval(QuietMs);
    connect(&quiet_, &QTimer::timeout, this, &TurntableLink::onQuiet);
    stopConfirm_.setInterval(options_.answerTimeoutMs);
    connect(&stopConfirm_, &QTimer::timeout, this, &TurntableLink::stopOverdue);
    returning_.setInterval(Protocol::GreetingDelayMs);
    connect(&returning_, &QTimer::timeout, this, &TurntableLink::giveBack);
    connect(&pacer_, &QTimer::timeout, this, &TurntableLink::onPacer);
    partial_.setInterval(PartialMs);
    connect(&partial_, &QTimer::timeout, this, [this] { relay_.dropPartial(); });
}

TurntableLink::~TurntableLink() = default;

void TurntableLink::start()
{
    attempt();
}

bool TurntableLink::isTalking() const
{
    return session_ && session_->isTalking();
}

// --- The one place that writes -------------------------------------------

void TurntableLink::pump()
{
    if (!session_ || !session_->isOpen())
        return;
    // Nothing is ever half written here, so the stop always lands between
    // two datagrams.
    if (stop_.mustWrite())
        writeStop();
    if (!isTalking())
        return;
    switch (lending_.phase()) {
    case Phase::Own:
        feed();
        break;
    case Phase::Waiting:
        if (!session_->isAwaiting() && !returning_.isActive())
            grant();
        break;
    case Phase::Lent:
        writeSessionDatagrams();
        break;
    case Phase::Returning:
        break;
    }
}

void TurntableLink::writeStop()
{
    const Phase phase = lending_.phase();
    const bool ownLine = phase == Phase::Own || phase == Phase::Waiting;
    if (isTalking() && ownLine) {
        // Its answer is the one awaited from now on: whatever was
        // unanswered before is overtaken.
        outbox_.answered();
        session_->sendAtOnce(Protocol::CmdStop, {Protocol::StopEmergency}, [this] { stopAnswered(); });
    } else {
        // While the RVC is greeted its answer would be taken for the
        // greeting's; while a session holds the line it is the session's
        // answers that are awaited, and this one is kept from it.
        session_->writeAtOnce(Protocol::CmdStop, {Protocol::StopEmergency});
        if (!ownLine)
            ownAnswers_.owe(Protocol::CmdStop);
    }
    stop_.written();
    stopConfirm_.start();
    for (const quint64 ticket : std::exchange(stopTickets_, {}))
        end(ticket, Outcome::Done, QStringLiteral("the emergency stop went to the RVC"));
}

void TurntableLink::feed()
{
    while (!session_->isAwaiting()) {
        const std::optional<CommandOutbox::Entry> entry = outbox_.take();
        if (!entry)
            break;
        if (send(*entry))
            break;
        outbox_.answered();
    }
    refresh();
}

bool TurntableLink::send(const CommandOutbox::Entry &entry)
{
    const BridgeCommand &command = entry.command;
    SharedState &shared = session_->state();
    switch (command.kind) {
    case Kind::Turn:
    case Kind::HalfTurn: {
        // A stop that came after it was taken, or the RVC's own button.
        if (reports_.holdsEmergency()) {
            end(entry.ticket, Outcome::Refused,
                QStringLiteral("the turn to %1 was dropped: an emergency stop holds the deck").arg(command.position));
            return false;
        }
        if (reports_.standing() == command.position) {
            end(entry.ticket, Outcome::Done, QStringLiteral("the deck stands at %1 already").arg(command.position));
            return false;
        }
        const int from = state_.position.value_or(0);
        shared.DraaiRichting = command.direction.value_or(TurnRules::shorterDirection(from, command.position));
        shared.DraaiPositieDoel = command.position;
        const auto payload = OperationPayloads::turnTo(shared.DraaiRichting, shared.DraaiPositieDoel);
        session_->send({{Protocol::CmdDraaiNaar, payload}}, Protocol::CmdDraaiNaar, [this] { answeredThenPump(); });
        reports_.turnSent(command.position);
        break;
    }
    case Kind::Stop: {
        static constexpr std::array<int, 1> normal {Protocol::StopNormal};
        session_->send({{Protocol::CmdStop, normal}}, Protocol::CmdStop, [this] { answeredThenPump(); });
        break;
    }
    case Kind::Release:
        session_->send({{Protocol::CmdNoodstopOpheffen}}, Protocol::CmdNoodstopOpheffen, [this] {
            outbox_.answered();
            // Whether the RVC lifted it, and where the deck is, its status
            // says.
            askStatusThenPump();
        });
        break;
    case Kind::Relay: {
        const auto payload = OperationPayloads::relay(QString::number(command.relay));
        session_->send({{Protocol::CmdRelais, payload}}, Protocol::CmdRelais, [this] { answeredThenPump(); });
        break;
    }
    case Kind::Polarity: {
        const std::array<int, 1> payload {OperationPayloads::polarityTo(command.reversed)};
        session_->send({{Protocol::CmdBrugPoling, payload}}, Protocol::CmdBrugPoling, [this] { answeredThenPump(); });
        break;
    }
    case Kind::Emergency:
        return false;
    }
    stop_.lineCarriedOther();
    end(entry.ticket, Outcome::Done, QStringLiteral("sent to the RVC"));
    return true;
}

void TurntableLink::writeSessionDatagrams()
{
    // A port that has not handed its bytes to the device yet is behind the
    // line already.
    const bool portBehind = session_->link().port().bytesToWrite() > LineBudget::Burst;
    while (relay_.hasWhole() && !portBehind && budget_.spend(relay_.nextSize())) {
        const QByteArray datagram = *relay_.next();
        session_->link().writeThrough(datagram);
        if (isEmergencyStop(datagram))
            sessionStopWritten();
        else
            stop_.lineCarriedOther();
    }
    if (pacer_.isActive())
        return;
    if (portBehind)
        pacer_.start(1);
    else if (relay_.hasWhole())
        pacer_.start(std::max(1, budget_.msUntil(relay_.nextSize())));
    else if (!budget_.isFull())
        pacer_.start(std::max(1, budget_.msUntil(LineBudget::Burst)));
}

void TurntableLink::sessionStopWritten()
{
    // The session's stop is as much a stop as the network's: followed until
    // the RVC confirms it, written again if it does not, and held across a
    // lost line. Its answer is the session's.
    stop_.press();
    stop_.written();
    stopConfirm_.start();
    reports_.stopPressed();
    refresh();
}

void TurntableLink::onPacer()
{
    budget_.refill(pacer_.interval());
    pump();
    if (!pacer_.isActive() && !budget_.isFull())
        pacer_.start(std::max(1, budget_.msUntil(LineBudget::Burst)));
}

// --- The link's life -----------------------------------------------------

void TurntableLink::attempt()
{
    if (stopping_ || session_)
        return;
    reports_.newLink();
    session_ = std::make_unique<RvcSession>(RvcSession::Options {options_.port, options_.answerTimeoutMs,
                                                                 RvcSession::Options {}.reportTimeoutMs,
                                                                 options_.answerRetries},
                                            ports_ ? ports_() : nullptr);
    connect(session_.get(), &RvcSession::datagram, this, &TurntableLink::onDatagram);
    connect(session_.get(), &RvcSession::problem, this, &TurntableLink::onProblem);
    connect(&session_->link(), &DeviceLink::bytesRead, this, &TurntableLink::onLineBytes);
    connect(&session_->link(), &DeviceLink::opened, this, &TurntableLink::onOpened);
    // Queued: the session ends itself from inside its own calls, and is
    // let go of only once they have returned.
    connect(session_.get(), &RvcSession::finished, this, &TurntableLink::onFinished, Qt::QueuedConnection);
    session_->start([this] { greeted(); });
    refresh();
}

void TurntableLink::onOpened()
{
    // A stop held while no line was open goes now.
    pump();
}

void TurntableLink::greeted()
{
    qCInfo(linkLog, "%s: the RVC on %s answers", qUtf8Printable(options_.id), qUtf8Printable(options_.port));
    lastProblem_.clear();
    if (stop_.isPending()) {
        // Written while the RVC was greeted, it may have come too early for
        // it: it goes again, first, and its answer fetches the standing.
        stop_.lineLost();
        pump();
        return;
    }
    fetchStanding();
}

void TurntableLink::fetchStanding()
{
    session_->send({{Protocol::CmdStatusVragen}, {Protocol::CmdVersieVragen}}, Protocol::CmdVersieVragen, [this] {
        setAvailability(Availability::Online);
        pump();
    });
}

void TurntableLink::onProblem(const QString &message)
{
    // A missing adapter is tried every two seconds; the log says it once.
    if (message == lastProblem_)
        return;
    lastProblem_ = message;
    qCWarning(linkLog, "%s: %s", qUtf8Printable(options_.id), qUtf8Printable(message));
}

void TurntableLink::onFinished(int status)
{
    if (session_ && !session_->isDone())
        return;
    session_.reset();
    const bool wasPromised = lending_.isPromised();
    lending_.lost();
    end(outbox_.dropAll(QStringLiteral("cancelled: rvc-mqtt lost the RVC on %1").arg(options_.port)));
    outbox_.answered();
    relay_.clear();
    for (QTimer *timer : {&quiet_, &stopConfirm_, &returning_, &pacer_, &partial_})
        timer->stop();
    ownAnswers_.reset();
    if (stop_.phase() == EmergencyLatch::Phase::Written && !stopping_) {
        const QString message = QStringLiteral("lost the RVC on %1 before it confirmed the emergency stop; "
                                               "it goes again as soon as the RVC is back")
                                    .arg(options_.port);
        qCWarning(linkLog, "%s: %s", qUtf8Printable(options_.id), qUtf8Printable(message));
        emit problem(message);
    }
    stop_.lineLost();
    reports_.lost();
    refresh();
    if (wasPromised)
        emit relayLost(QStringLiteral("rvc-mqtt lost the RVC on %1").arg(options_.port));
    if (stopping_) {
        for (const quint64 ticket : std::exchange(stopTickets_, {}))
            end(ticket, Outcome::Cancelled, QStringLiteral("rvc-mqtt is shutting down"));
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

QString TurntableLink::offlineReason() const
{
    return availability_ == Availability::NoAnswer ? QStringLiteral("the RVC on %1 is not answering").arg(options_.port)
                                                   : QStringLiteral("no RVC on %1").arg(options_.port);
}

void TurntableLink::shutdown()
{
    if (stopping_)
        return;
    stopping_ = true;
    for (QTimer *timer : {&retry_, &quiet_, &stopConfirm_, &returning_, &pacer_, &partial_})
        timer->stop();
    end(outbox_.dropAll(QStringLiteral("cancelled: rvc-mqtt is shutting down")));
    outbox_.answered();
    relay_.clear();
    // The goodbye is the link's own again: its answer ends the link.
    lending_.lost();
    if (!session_) {
        for (const quint64 ticket : std::exchange(stopTickets_, {}))
            end(ticket, Outcome::Cancelled, QStringLiteral("rvc-mqtt is shutting down"));
        QMetaObject::invokeMethod(this, &TurntableLink::stopped, Qt::QueuedConnection);
        return;
    }
    session_->link().setWatching(false);
    // A session still greeting or talking says goodbye; answer 2, or its
    // timeout, ends it.
    session_->end(ExitStatus::Ok);
}

// --- Commands --------------------------------------------------------------

std::optional<QString> TurntableLink::submit(const BridgeCommand &command, quint64 ticket)
{
    if (stopping_)
        return QStringLiteral("rvc-mqtt is shutting down");
    if (command.kind == Kind::Emergency) {
        emergency(ticket);
        return std::nullopt;
    }
    if (const std::optional<SessionMessages::Holder> &holder = lending_.holder())
        return QStringLiteral("held by a configuration session from %1").arg(holder->host);
    if (availability_ != Availability::Online || !isTalking())
        return offlineReason();
    switch (command.kind) {
    case Kind::Turn:
    case Kind::HalfTurn:
        // Behind a release the turn waits for its answer; a stop that comes
        // first drops both.
        if (reports_.holdsEmergency() && !outbox_.isReleasePending())
            return QStringLiteral("an emergency stop holds the deck; release it first");
        break;
    case Kind::Release:
        if (!reports_.holdsEmergency())
            return QStringLiteral("no emergency stop to release: the RVC has not reported one");
        break;
    default:
        break;
    }
    if (command.kind == Kind::HalfTurn) {
        // Counted from where the deck stands now, as the operation
        // window's button does.
        const TurnRules::Turn half = TurnRules::halfTurn(state_.position.value_or(0), *command.direction);
        queue({ticket, BridgeCommand::turnTo(half.position, half.direction)});
    } else {
        queue({ticket, command});
    }
    pump();
    refresh();
    return std::nullopt;
}

void TurntableLink::queue(const CommandOutbox::Entry &entry)
{
    if (entry.command.kind == Kind::Turn) {
        const bool turnUnderWay = reports_.isMoving() || state_.target.has_value();
        // Already there and nothing else asked: nothing to do.
        if (reports_.standing() == entry.command.position && !turnUnderWay) {
            end(entry.ticket, Outcome::Done,
                QStringLiteral("the deck stands at %1 already").arg(entry.command.position));
            return;
        }
    }
    end(outbox_.put(entry));
}

void TurntableLink::answeredThenPump()
{
    outbox_.answered();
    pump();
}

void TurntableLink::askStatusThenPump()
{
    // A session waiting for the line gets it rather than this status.
    if (lending_.phase() != Phase::Own) {
        pump();
        return;
    }
    session_->send({{Protocol::CmdStatusVragen}}, Protocol::CmdStatusVragen, [this] { pump(); });
}

void TurntableLink::onQuiet()
{
    if (!isTalking() || lending_.phase() != Phase::Own)
        return;
    if (!session_->isAwaiting() && !outbox_.isAwaiting() && outbox_.waiting().isEmpty())
        session_->send({{Protocol::CmdStatusVragen}}, Protocol::CmdStatusVragen, [this] { pump(); });
    quiet_.start();
}

// --- The emergency stop --------------------------------------------------

void TurntableLink::emergency(quint64 ticket)
{
    const bool isNew = stop_.press();
    // Nothing given before the stop may undo it: not a waiting release, not
    // a turn, not a session's datagram still to be written.
    end(outbox_.dropAll(QStringLiteral("cancelled by the emergency stop")));
    relay_.clear();
    partial_.stop();
    reports_.stopPressed();
    if (!isNew && stop_.phase() == EmergencyLatch::Phase::Written) {
        // While one is unconfirmed another adds nothing to the line.
        end(ticket, Outcome::Done, QStringLiteral("an emergency stop is on its way to the RVC already"));
        refresh();
        return;
    }
    stopTickets_.append(ticket);
    if (session_ && session_->isOpen()) {
        pump();
    } else if (isNew) {
        const QString message
            = QStringLiteral("%1: the emergency stop goes to it as soon as it is back").arg(offlineReason());
        qCWarning(linkLog, "%s: %s", qUtf8Printable(options_.id), qUtf8Printable(message));
        emit problem(message);
    }
    refresh();
}

void TurntableLink::stopAnswered()
{
    // The stop overtook a greeting's fetch: it is fetched now.
    if (availability_ != Availability::Online) {
        fetchStanding();
        return;
    }
    // The stop's report may never come: the status says whether the RVC
    // holds.
    askStatusThenPump();
}

void TurntableLink::stopOverdue()
{
    ownAnswers_.forgive();
    if (stop_.overdue() == EmergencyLatch::Overdue::WriteAgain) {
        pump();
        return;
    }
    reports_.stopSettled();
    const QString message
        = QStringLiteral("the RVC on %1 did not confirm the emergency stop; press it again").arg(options_.port);
    qCWarning(linkLog, "%s: %s", qUtf8Printable(options_.id), qUtf8Printable(message));
    emit problem(message);
    refresh();
}

// --- What the line carries -----------------------------------------------

void TurntableLink::onDatagram(int code)
{
    quiet_.start();
    const DatagramReceiver &in = session_->state().Receiver;
    QList<int> payload;
    for (int k = 1; k <= in.AantalBytes(); ++k)
        payload.append(in.payload(k));
    if (code == Protocol::CmdVersieVragen && payload.size() >= 3)
        reports_.setFirmware(QStringLiteral("%1.%2 build %3").arg(payload.at(0)).arg(payload.at(1)).arg(payload.at(2)));
    reports_.heard(code, payload);
    const bool saysHeld = (code == Protocol::CmdStatusVragen || code == Protocol::CmdPositieMelding)
        && !payload.isEmpty() && payload.at(0) == Protocol::MotorEmergency;
    if (saysHeld && stop_.isPending()) {
        stop_.confirmed();
        stopConfirm_.stop();
        reports_.stopSettled();
        for (const quint64 ticket : std::exchange(stopTickets_, {}))
            end(ticket, Outcome::Done, QStringLiteral("the RVC holds an emergency stop already"));
    }
    refresh();
}

void TurntableLink::onLineBytes(const QByteArray &bytes)
{
    if (lending_.phase() == Phase::Own)
        return;
    // Also after the session: an owed answer is still its stop's.
    const QByteArray passed = ownAnswers_.pass(bytes);
    if (lending_.phase() == Phase::Lent && !passed.isEmpty())
        emit relayed(passed);
}

// --- Lending the line ----------------------------------------------------

bool TurntableLink::lend(const SessionMessages::Holder &holder)
{
    if (stopping_ || availability_ != Availability::Online || !isTalking())
        return false;
    if (!lending_.promise(holder))
        return false;
    // Nothing given before the session may reach the line after it began.
    end(outbox_.dropAll(QStringLiteral("cancelled: a configuration session from %1 took the RVC").arg(holder.host)));
    refresh();
    pump();
    return true;
}

void TurntableLink::grant()
{
    lending_.grant();
    quiet_.stop();
    relay_.clear();
    // Only what the line carries from now on is the session's.
    ownAnswers_.reset();
    budget_.reset();
    session_->link().setWatching(true);
    qCInfo(linkLog, "%s: the RVC is lent to a configuration session from %s (%s)", qUtf8Printable(options_.id),
           qUtf8Printable(lending_.holder()->host), qUtf8Printable(lending_.holder()->program));
    refresh();
    emit relayStarted();
}

void TurntableLink::relayToLine(const QByteArray &bytes)
{
    if (lending_.phase() != Phase::Lent || !session_)
        return;
    if (!relay_.take(bytes)) {
        endRelay(QStringLiteral("the configuration session sent more than the line carries in a second (%1 bytes)")
                     .arg(SessionRelay::MaxHeld));
        return;
    }
    if (relay_.hasPartial())
        partial_.start();
    else
        partial_.stop();
    pump();
}

void TurntableLink::takeBack()
{
    const Phase phase = lending_.phase();
    if (phase == Phase::Waiting) {
        lending_.end(returning_.isActive());
        refresh();
        quiet_.start();
        pump();
        return;
    }
    if (phase != Phase::Lent)
        return;
    qCInfo(linkLog, "%s: the configuration session from %s has ended", qUtf8Printable(options_.id),
           qUtf8Printable(lending_.holder()->host));
    endRelay({});
}

void TurntableLink::endRelay(const QString &reason)
{
    if (!reason.isEmpty())
        qCWarning(linkLog, "%s: ended the configuration session from %s: %s", qUtf8Printable(options_.id),
                  qUtf8Printable(lending_.holder()->host), qUtf8Printable(reason));
    lending_.end(true);
    relay_.clear();
    partial_.stop();
    pacer_.stop();
    returning_.start();
    refresh();
    if (!reason.isEmpty())
        emit relayLost(reason);
}

void TurntableLink::giveBack()
{
    if (!session_)
        return;
    if (lending_.phase() == Phase::Waiting) {
        // A new session waited for the quiet time: the line goes to it.
        pump();
        return;
    }
    if (lending_.phase() != Phase::Returning)
        return;
    session_->link().setWatching(false);
    lending_.returned();
    refresh();
    // The session said goodbye to the RVC, or left it as it was: either
    // way it is greeted again, and asked where it stands, before any
    // command of the network's.
    session_->send({{Protocol::CmdVerbinden}}, Protocol::CmdVerbinden, [this] { fetchStanding(); });
    quiet_.start();
}

// --- What the network hears ----------------------------------------------

void TurntableLink::end(const QList<CommandEnding> &endings)
{
    for (const CommandEnding &ending : endings)
        emit commandEnded(ending);
}

void TurntableLink::end(quint64 ticket, Outcome outcome, const QString &reason)
{
    emit commandEnded({ticket, outcome, reason});
}

bool TurntableLink::isEmergencySettling() const
{
    return stop_.isPending() || outbox_.isReleasePending();
}

void TurntableLink::refresh()
{
    reports_.setWaitingTurn(outbox_.waitingTurn());
    reports_.setSession(lending_.holder());
    const TurntableState next = reports_.state();
    if (next == state_)
        return;
    state_ = next;
    emit stateChanged();
}
