/*
 * Describes, prints and generates the random test's steps with rapidcheck. Step::bytes() turns a
 * session step into the bytes it sends, built with LineDatagram. text() names every step for the
 * line's record and for the printed script. The Arbitrary specializations draw single steps by
 * weight and whole scripts made of them, and the operator<< overloads let rapidcheck print a
 * failing script.
 */
#include "RandomSteps.h"

#include "LineDatagram.h"

namespace {

// Each status request is a four-byte frame, so a flood is 4096 bytes, more than twice
// LinkUnderTest::heldBound().
constexpr int FloodRequests = 1024;

LineDatagram datagramOf(Step::Datagram datagram, int target)
{
    switch (datagram) {
    case Step::Datagram::Status:
        return {3, {}};
    case Step::Datagram::Turn:
        // Either way round, as a session might choose.
        return {5, {(target / 2) % 2 + 1, target, 0}};
    case Step::Datagram::Release:
        return {7, {}};
    case Step::Datagram::EmergencyStop:
        return {8, {1}};
    case Step::Datagram::Relay:
        break;
    }
    // Relay, and any value the cases miss, gives code 6 with payload {0, 1}.
    return {6, {0, 1}};
}

QString nameOf(Step::Datagram datagram, int target)
{
    switch (datagram) {
    case Step::Datagram::Status:
        return QStringLiteral("status request");
    case Step::Datagram::Turn:
        return QStringLiteral("turn to %1").arg(target);
    case Step::Datagram::Release:
        return QStringLiteral("release");
    case Step::Datagram::EmergencyStop:
        return QStringLiteral("emergency stop");
    case Step::Datagram::Relay:
        break;
    }
    return QStringLiteral("relay");
}

} // namespace

QByteArray Step::bytes() const
{
    switch (kind) {
    case Kind::SessionDatagram:
        return datagramOf(datagram, value).bytes();
    case Kind::SessionHalf: {
        const QByteArray whole = datagramOf(datagram, value).bytes();
        // The first half, rounded down: a four-byte status request leaves two bytes and a
        // seven-byte turn leaves three, so the frame is never completed.
        return whole.first(whole.size() / 2);
    }
    case Kind::SessionFlood:
        return LineDatagram {3, {}}.bytes().repeated(FloodRequests);
    // Every other kind of step sends nothing.
    default:
        return {};
    }
}

QString Step::text() const
{
    switch (kind) {
    case Kind::NetworkTurn:
        return QStringLiteral("network turn %1").arg(value);
    case Kind::NetworkStop:
        return QStringLiteral("network stop");
    case Kind::NetworkEmergency:
        return QStringLiteral("network emergency");
    case Kind::NetworkRelease:
        return QStringLiteral("network release");
    case Kind::SessionOpen:
        return QStringLiteral("session open");
    case Kind::SessionDatagram:
        // Shows the exact bytes, so a printed failing script tells what went on the line.
        return QStringLiteral("session bytes %1 (%2)").arg(hexText(bytes()), nameOf(datagram, value));
    case Kind::SessionHalf:
        return QStringLiteral("session bytes %1 ... (half of %2)").arg(hexText(bytes()), nameOf(datagram, value));
    case Kind::SessionFlood:
        return QStringLiteral("session flood: %1 status requests at once (%2 bytes)")
            .arg(FloodRequests)
            .arg(bytes().size());
    case Kind::SessionClose:
        return QStringLiteral("session close");
    case Kind::SessionAbandon:
        return QStringLiteral("session abandoned (silent: the desk takes the line back 3 s later)");
    case Kind::LoseAnswer:
        return QStringLiteral("RVC loses its next answer");
    case Kind::LateAnswer:
        return QStringLiteral("RVC's next answer %1 ms late").arg(value);
    case Kind::OwnButton:
        return QStringLiteral("RVC's own emergency button");
    case Kind::Pull:
        return QStringLiteral("adapter pulled");
    case Kind::PlugIn:
        return QStringLiteral("adapter plugged in");
    case Kind::Time:
        break;
    }
    // Time, and any kind the cases miss, is printed as a duration.
    return QStringLiteral("time +%1 ms").arg(value);
}

std::ostream &operator<<(std::ostream &os, const Step &step)
{
    return os << step.text().toStdString();
}

std::ostream &operator<<(std::ostream &os, const Script &script)
{
    // The script's start conditions come first, then one step a line.
    os << "\n  RVC at position " << script.position << ", "
       << (script.online ? "link started and online" : "link started, not waited for");
    for (const Step &step : script.steps)
        os << "\n  " << step;
    return os << "\n";
}

namespace rc {

namespace {

Gen<Step> plain(Step::Kind kind)
{
    // Datagram and value keep their defaults, which mean nothing for the kinds built here.
    return gen::just(Step {kind});
}

Gen<Step> valued(Step::Kind kind, Gen<int> values)
{
    // The datagram stays Status and only value is drawn; the kinds built here do not read the
    // datagram.
    return gen::map(std::move(values), [kind](int value) { return Step {kind, Step::Datagram::Status, value}; });
}

Gen<Step> session(Step::Kind kind)
{
    // Relay has weight 1 against 3 for each of the others, so about one session datagram in 13 is
    // a relay.
    const Gen<Step::Datagram> datagrams = gen::weightedElement<Step::Datagram>({
        {3, Step::Datagram::Status},
        {3, Step::Datagram::Turn},
        {3, Step::Datagram::Release},
        {3, Step::Datagram::EmergencyStop},
        {1, Step::Datagram::Relay},
    });
    // Sessions turn to even positions, the network to odd ones.
    const Gen<int> evenTargets = gen::map(gen::inRange(1, 25), [](int half) { return 2 * half; });
    // inRange excludes its upper end, so halves 1 to 24 give targets 2 to 48. Only a turn keeps
    // its target; other datagrams carry 0.
    return gen::map(gen::pair(datagrams, evenTargets), [kind](const std::pair<Step::Datagram, int> &drawn) {
        const bool turn = drawn.first == Step::Datagram::Turn;
        return Step {kind, drawn.first, turn ? drawn.second : 0};
    });
}

Gen<int> milliseconds()
{
    // 1 to 3000 ms, mostly short: a fifth of the steps take at most 20 ms,
    // half at most 300. Shrinking goes towards the shortest time that still
    // breaks a rule, which tells the moment that matters.
    return gen::map(gen::inRange(0, 1001), [](int drawn) {
        const double share = drawn / 1000.0;
        // Cubing the share bends draws towards short times: drawn 0 gives 1 ms, 500 gives 1 + 374
        // = 375 ms, and 1000 gives 3000 ms.
        return 1 + static_cast<int>(2999 * share * share * share);
    });
}

} // namespace

Gen<Step> Arbitrary<Step>::arbitrary()
{
    using Kind = Step::Kind;
    // Halves 0 to 23 give odd targets 1 to 47, never the even ones that sessions use, so each turn
    // shows whose it was.
    const Gen<int> oddTargets = gen::map(gen::inRange(0, 24), [](int half) { return 2 * half + 1; });
    // Sessions come and go often: what goes wrong, goes wrong where they
    // meet the network's commands.
    return gen::weightedOneOf<Step>({
        {10, valued(Kind::Time, milliseconds())},
        {6, valued(Kind::NetworkTurn, oddTargets)},
        {2, plain(Kind::NetworkStop)},
        {4, plain(Kind::NetworkEmergency)},
        {4, plain(Kind::NetworkRelease)},
        {8, plain(Kind::SessionOpen)},
        {8, session(Kind::SessionDatagram)},
        {1, session(Kind::SessionHalf)},
        {1, plain(Kind::SessionFlood)},
        {7, plain(Kind::SessionClose)},
        {1, plain(Kind::SessionAbandon)},
        {2, plain(Kind::LoseAnswer)},
        {1, valued(Kind::LateAnswer, gen::inRange(100, 3001))},
        {2, plain(Kind::OwnButton)},
        {1, plain(Kind::Pull)},
        {2, plain(Kind::PlugIn)},
    });
}

Gen<Script> Arbitrary<Script>::arbitrary()
{
    // Up to 40 steps at the default size of 100; each step drawn at full
    // size, whatever the size of the run.
    const Gen<std::vector<Step>> steps
        = gen::scale(0.4, gen::container<std::vector<Step>>(gen::resize(100, gen::arbitrary<Step>())));
    // Starting positions 1 to 48 are drawn at full size; three scripts in four wait for the link
    // to come online.
    return gen::build<Script>(gen::set(&Script::position, gen::resize(100, gen::inRange(1, 49))),
                              gen::set(&Script::online, gen::weightedElement<bool>({{3, true}, {1, false}})),
                              gen::set(&Script::steps, steps));
}

} // namespace rc
