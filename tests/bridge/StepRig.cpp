/*
 * Runs one random script against the link and the fake line, checking the rules after every step.
 * The constructor wires the line's datagram signals and the link's signals into rules_. It also
 * follows a configuration session through session_, abandoned_ and the silence_ timer. run()
 * starts the link, may wait for it to come online, applies each step, and then lets time pass so
 * commands can end. The first violation is reported with its step, its virtual time and the tail
 * of the line's record at that moment.
 */
#include "StepRig.h"

#include <platform/SerialPortService.h>
#include <tests/support/VirtualTimeDispatcher.h>

namespace {
// How long a run waits for the link to come online before its first step.
constexpr int OnlinePatienceMs = 5000;
// Time for the link to end every command it took, after the last step:
// longer than a turn's report timeout.
constexpr int SettleMs = 35000;
// How many record entries before the break a report shows.
constexpr int TraceLines = 40;
} // namespace

StepRig::StepRig(VirtualTimeDispatcher &clock, int position, const QStringList &checkedRules)
    : clock_(clock)
    , rules_(LinkUnderTest::heldBound(), LinkUnderTest::reportsOutcomes())
    , line_(position)
    , link_([this] { return line_.makePort(); })
{
    // Only the named rules are checked.
    rules_.checkOnly(checkedRules);
    silence_.setSingleShot(true);
    silence_.setInterval(SilenceMs);
    // An abandoned session ends, after SilenceMs, just as a closed one does.
    connect(&silence_, &QTimer::timeout, this, [this] {
        line_.mark(QStringLiteral("the desk gives up the silent session"));
        endSession();
    });
    connect(&line_, &FakeRvcLine::written, this, [this](const LineDatagram &datagram) { rules_.written(datagram); });
    connect(&line_, &FakeRvcLine::delivered, this,
            [this](const LineDatagram &datagram) { rules_.delivered(datagram); });
    connect(&link_, &LinkUnderTest::problem, this, [this](const QString &message) {
        line_.mark(QStringLiteral("link: %1").arg(message));
        // The rules learn only whether the message tells of an emergency stop the link gave up.
        rules_.problem(LinkUnderTest::givesUpStop(message));
    });
    connect(&link_, &LinkUnderTest::commandEnded, this,
            [this](int ticket, CommandOutcome ending, const QString &reason) {
                rules_.commandEnded(ticket, ending, reason);
            });
    connect(&link_, &LinkUnderTest::relayStarted, this, [this] {
        // A grant counts only for a session the rig asked for; a relayStarted at any other time is
        // ignored.
        if (session_ != Session::Waiting)
            return;
        session_ = Session::Granted;
        line_.mark(QStringLiteral("session granted"));
        rules_.sessionBegan();
    });
    connect(&link_, &LinkUnderTest::relayLost, this, [this] {
        // The link took the line away itself, so the rig clears its session without calling
        // takeBack().
        if (session_ == Session::None)
            return;
        line_.mark(QStringLiteral("session lost the line"));
        session_ = Session::None;
        abandoned_ = false;
        silence_.stop();
        rules_.sessionEnded();
    });
    clock_.reset();
    // Hands look() to the clock as its after-event callback; the destructor removes it before the
    // members go.
    clock_.setAfterEvent([this] { look(); });
}

StepRig::~StepRig()
{
    // The link says its last words while it goes: no one listens.
    clock_.setAfterEvent({});
    // Signals emitted while the link and the line are destroyed no longer reach rules_ or the
    // record.
    link_.disconnect(this);
    line_.disconnect(this);
}

void StepRig::look()
{
    // Held bytes are the link's own plus the port's undrained buffer, so bytes handed to the port
    // still count against the bound.
    rules_.look(link_.published(), link_.bytesHeld() + line_.bytesToWrite());
    // Only the first break's time and record size are kept, so the report's trace ends where the
    // break happened.
    if (rules_.violation() && brokenAt_ < 0) {
        brokenAt_ = clock_.now();
        recordAtBreak_ = line_.record().size();
    }
}

std::optional<QString> StepRig::run(const Script &script)
{
    link_.start();
    if (script.online) {
        // Waits in 10 ms steps up to OnlinePatienceMs; still not being online then is not itself
        // reported here.
        for (int waited = 0; !link_.isOnline() && waited < OnlinePatienceMs; waited += 10)
            clock_.advance(10);
    }
    look();
    // Index -1 with no step selects the before-the-first-step wording.
    if (rules_.violation())
        return report(-1, nullptr);
    for (size_t i = 0; i < script.steps.size(); ++i) {
        const Step &step = script.steps[i];
        line_.mark(QStringLiteral("step %1: %2").arg(i + 1).arg(step.text()));
        apply(step);
        look();
        if (rules_.violation())
            return report(static_cast<int>(i), &step);
    }
    if (LinkUnderTest::reportsOutcomes()) {
        // Every chance to end what it took: the adapter in, no session.
        line_.mark(QStringLiteral("after the last step: time for the link to end what it took"));
        // Puts the adapter back and ends any session so the link has the line free to finish its
        // commands.
        line_.plugIn();
        if (session_ != Session::None)
            endSession();
        clock_.advance(SettleMs);
        rules_.finish();
        if (rules_.violation())
            return report(static_cast<int>(script.steps.size()), nullptr);
    }
    return std::nullopt;
}

QString StepRig::report(int stepIndex, const Step *step) const
{
    const StopRules::Violation &violation = *rules_.violation();
    // Three cases: a step given, an index below 0, or any other index, which means after the last
    // step.
    const QString where = step ? QStringLiteral("in step %1 (%2)").arg(stepIndex + 1).arg(step->text())
        : stepIndex < 0
        ? QStringLiteral("before the first step")
        : QStringLiteral("after the last step, while the link ended what it took (adapter in, session over)");
    return QStringLiteral("%1 broken %2 at %3 ms: %4\nThe line's last events then:\n%5")
        .arg(violation.rule, where)
        .arg(brokenAt_)
        .arg(violation.text, line_.recordTail(recordAtBreak_, TraceLines));
}

void StepRig::apply(const Step &step)
{
    using Kind = Step::Kind;
    switch (step.kind) {
    case Kind::NetworkTurn:
        command(NetworkCommand::Turn, step.value);
        break;
    case Kind::NetworkStop:
        command(NetworkCommand::Stop, 0);
        break;
    case Kind::NetworkEmergency:
        command(NetworkCommand::Emergency, 0);
        break;
    case Kind::NetworkRelease:
        command(NetworkCommand::Release, 0);
        break;
    case Kind::SessionOpen:
        openSession();
        break;
    case Kind::SessionDatagram:
    case Kind::SessionHalf:
    case Kind::SessionFlood:
        sendSession(step.bytes());
        break;
    case Kind::SessionClose:
        // A client that went silent says no goodbye.
        if (session_ != Session::None && !abandoned_)
            endSession();
        break;
    case Kind::SessionAbandon:
        // A session is abandoned at most once; the silence timer then ends it, unless relayLost
        // clears it first.
        if (session_ != Session::None && !abandoned_) {
            abandoned_ = true;
            silence_.start();
        }
        break;
    case Kind::LoseAnswer:
        line_.loseAnswers(1);
        break;
    case Kind::LateAnswer:
        line_.delayNextAnswer(step.value);
        break;
    case Kind::OwnButton:
        line_.pressOwnButton();
        break;
    case Kind::Pull:
        line_.pull();
        break;
    case Kind::PlugIn:
        line_.plugIn();
        break;
    case Kind::Time:
        clock_.advance(step.value);
        break;
    }
}

void StepRig::command(NetworkCommand command, int target)
{
    // Numbers start at 1, and every command gets a new one, refused or not.
    const int ticket = ++tickets_;
    // The rules hear of the offer before submit(), so anything the link emits from inside submit()
    // finds it already known.
    rules_.offered(command, target, ticket);
    const std::optional<QString> refused = link_.submit(command, target, ticket);
    rules_.answered(!refused);
    line_.mark(refused ? QStringLiteral("refused: %1").arg(*refused) : QStringLiteral("taken"));
}

void StepRig::openSession()
{
    // One session at a time; an open step while one is waiting or granted does nothing.
    if (session_ != Session::None)
        return;
    // The grant may come from inside lend().
    session_ = Session::Waiting;
    // On refusal the rig goes back to no session, so a later relayStarted is ignored.
    if (!link_.lend()) {
        session_ = Session::None;
        line_.mark(QStringLiteral("session refused"));
    }
}

void StepRig::sendSession(const QByteArray &bytes)
{
    // The desk carries bytes of a granted session only.
    if (session_ != Session::Granted || abandoned_)
        return;
    // The rules see the bytes before the link relays them.
    rules_.sessionSent(bytes);
    link_.relay(bytes);
}

void StepRig::endSession()
{
    // The rig and the rules are updated before takeBack(), so a relayLost from inside takeBack()
    // finds no session and is ignored.
    session_ = Session::None;
    abandoned_ = false;
    silence_.stop();
    rules_.sessionEnded();
    link_.takeBack();
}
