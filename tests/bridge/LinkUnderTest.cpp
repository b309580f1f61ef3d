/*
 * Wraps a TurntableLink for the random test. The constructor builds the link with fixed options
 * and the given port factory and forwards its signals, turning command endings into
 * CommandOutcome. The other methods pass calls through or convert between the test's terms and the
 * link's types, so the rules and the rig never touch the link directly.
 */
#include "LinkUnderTest.h"

#include <bridge/BridgeCommand.h>
#include <bridge/TurntableLink.h>
#include <platform/SerialPortService.h>

namespace {

const SessionMessages::Holder Holder {QStringLiteral("desk-pc"), QStringLiteral("rvc-config")};

// Only Turn uses target. Release, and any value the cases do not match, reaches the final return
// and becomes a release command.
BridgeCommand commandOf(NetworkCommand command, int target)
{
    switch (command) {
    case NetworkCommand::Turn:
        return BridgeCommand::turnTo(target);
    case NetworkCommand::Stop:
        return BridgeCommand::of(BridgeCommand::Kind::Stop);
    case NetworkCommand::Emergency:
        return BridgeCommand::of(BridgeCommand::Kind::Emergency);
    case NetworkCommand::Release:
        break;
    }
    return BridgeCommand::of(BridgeCommand::Kind::Release);
}

} // namespace

LinkUnderTest::LinkUnderTest(PortFactory ports, QObject *parent)
    : QObject(parent)
    , link_(std::make_unique<TurntableLink>(
          TurntableLink::Options {QStringLiteral("tt1"), QStringLiteral("/dev/rvc-on-test"), 2000, 1},
          std::move(ports)))
{
    connect(link_.get(), &TurntableLink::stateChanged, this, &LinkUnderTest::stateChanged);
    connect(link_.get(), &TurntableLink::problem, this, &LinkUnderTest::problem);
    connect(link_.get(), &TurntableLink::relayStarted, this, &LinkUnderTest::relayStarted);
    connect(link_.get(), &TurntableLink::relayLost, this, &LinkUnderTest::relayLost);
    // Done and Refused map by name, and every other ending is reported as Cancelled. The number
    // comes back as the int the test gave.
    connect(link_.get(), &TurntableLink::commandEnded, this, [this](const CommandEnding &ending) {
        const CommandOutcome outcome = ending.outcome == CommandEnding::Outcome::Done ? CommandOutcome::Done
            : ending.outcome == CommandEnding::Outcome::Refused                       ? CommandOutcome::Refused
                                                                                      : CommandOutcome::Cancelled;
        emit commandEnded(static_cast<int>(ending.ticket), outcome, ending.reason);
    });
}

LinkUnderTest::~LinkUnderTest() = default;

void LinkUnderTest::start()
{
    link_->start();
}

bool LinkUnderTest::isOnline() const
{
    return link_->availability() == TurntableLink::Availability::Online;
}

std::optional<QString> LinkUnderTest::submit(NetworkCommand command, int target, int ticket)
{
    // An empty optional means the link took the command; the test's int number is widened to the
    // link's type.
    return link_->submit(commandOf(command, target), static_cast<quint64>(ticket));
}

bool LinkUnderTest::lend()
{
    return link_->lend(Holder);
}

void LinkUnderTest::relay(const QByteArray &bytes)
{
    link_->relayToLine(bytes);
}

void LinkUnderTest::takeBack()
{
    link_->takeBack();
}

PublishedState LinkUnderTest::published() const
{
    const TurntableState &state = link_->state();
    // Copies only the fields the rules look at; any other part of the link's state is left out.
    return {state.position, state.aligned, state.moving, state.emergency};
}

qint64 LinkUnderTest::bytesHeld() const
{
    return link_->heldForLine();
}

// Equal to FakeRvcLine::BytesPerSecond, so the bound is what the simulated line carries in one
// second.
qint64 LinkUnderTest::heldBound()
{
    // About one second of the line at 19200 baud.
    return 1920;
}

bool LinkUnderTest::reportsOutcomes()
{
    // Always true here, so StepRig::run always lets time pass after the last step and calls the
    // rules' finish().
    return true;
}

bool LinkUnderTest::givesUpStop(const QString &problem)
{
    // Matched by a substring of the link's message, so any change to that wording makes this
    // return false.
    return problem.contains(QLatin1String("did not confirm the emergency stop"));
}
