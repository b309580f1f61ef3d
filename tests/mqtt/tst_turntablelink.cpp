// One turntable's serial side against the simulator's model in process:
// what a lost answer, a pulled adapter, an RVC that ignores a stop and the
// orders of stops, releases and turns do to the line and to the state.
#include "ModelRvc.h"

#include <bridge/TurntableLink.h>
#include <link/Datagram.h>
#include <link/Protocol.h>
#include <tests/support/RigStep.h>

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int Patience = 10000;
const QString Stop = QStringLiteral("8 [1]");
const QString Release = QStringLiteral("7 []");
const QString StatusRequest = QStringLiteral("3 []");
const SessionMessages::Holder Holder {QStringLiteral("study-pc"), QStringLiteral("rvc-config")};

using Kind = BridgeCommand::Kind;

// The model RVC, the link on it, and everything the link said.
struct Rig
{
    explicit Rig(int position = 1)
        : rvc(position)
        , link({QStringLiteral("tt1"), QStringLiteral("/dev/model-rvc"), 300, 1}, [this] { return rvc.makePort(); })
    {
        QObject::connect(&link, &TurntableLink::stateChanged, [this] { states.append(link.state()); });
        QObject::connect(&link, &TurntableLink::problem, [this](const QString &message) { problems.append(message); });
    }

    void startOnline()
    {
        link.start();
        QTRY_COMPARE_WITH_TIMEOUT(link.availability(), TurntableLink::Availability::Online, Patience);
    }
    std::optional<QString> submit(Kind kind) { return link.submit(BridgeCommand::of(kind)); }
    std::optional<QString> turnTo(int position) { return link.submit(BridgeCommand::turnTo(position)); }
    // The emergency stop pressed, reported and confirmed by a status.
    void holdAtOnce()
    {
        QCOMPARE(submit(Kind::Emergency), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(link.state().holdsEmergency() && !link.isEmergencySettling(), Patience);
    }
    bool standsAt(int position) const
    {
        return link.state().aligned && link.state().position == position && !link.state().moving;
    }

    // Online, then the line lent to a session whose bytes land in
    // relayed.
    void startLent()
    {
        RIG_STEP(startOnline());
        QObject::connect(&link, &TurntableLink::relayed, [this](const QByteArray &bytes) { relayed += bytes; });
        QSignalSpy started(&link, &TurntableLink::relayStarted);
        QVERIFY(link.lend(Holder));
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, Patience);
    }
    void relay(int code, std::initializer_list<int> payload = {}) { link.relayToLine(Datagram::frame(code, payload)); }

    ModelRvc rvc;
    TurntableLink link;
    QList<TurntableState> states;
    QStringList problems;
    QByteArray relayed;
};

} // namespace

class TestTurntableLink : public QObject
{
    Q_OBJECT
private slots:
    void lostAnswers_data();
    void lostAnswers();
    void firmwareIsToldAtOnce();
    void emergencyWhileTheRvcIsGreeted();
    void stopTheRvcIgnoresIsSaid();
    void stopFloodSendsOneStop();
    void releaseThenStopKeepsTheDeckHeld();
    void turnRightAfterAReleaseWaitsForIt();
    void emergencyMidTurnLeavesTheDeckOffItsRay();
    void lostLinkTellsNothingOldAsNew();
    void lentLineCarriesTheSessionAndTheStateFollows();
    void emergencyWhileLentIsObeyedAndKeptFromTheSession();
    void sessionGoodbyeEndsNothingAndTheRvcIsGreetedAgain();
    void lostPortWhileLentIsTold();
    void stopWrittenAsTheGreetingFailsIsHeld();
    void stopLandsBetweenTheSessionsDatagrams();
    void sessionGrantedWhileReturningHearsOnlyItsOwn();
    void aFloodingSessionIsEnded();
};

void TestTurntableLink::lostAnswers_data()
{
    QTest::addColumn<int>("lost");
    QTest::addColumn<TurntableLink::Availability>("availability");

    QTest::newRow("one lost: asked again") << 1 << TurntableLink::Availability::Online;
    QTest::newRow("two lost: given up") << 2 << TurntableLink::Availability::NoAnswer;
}

void TestTurntableLink::lostAnswers()
{
    QFETCH(int, lost);
    QFETCH(TurntableLink::Availability, availability);

    Rig rig;
    RIG_STEP(rig.startOnline());
    QSignalSpy changes(&rig.link, &TurntableLink::availabilityChanged);
    rig.rvc.controller().loseAnswers(lost);
    QCOMPARE(rig.submit(Kind::Relay), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(rig.rvc.count(QStringLiteral("6 [0,1]")), lost, Patience);
    if (availability == TurntableLink::Availability::Online) {
        // The second answer came: the talk goes on, the next command goes.
        QCOMPARE(rig.turnTo(4), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(rig.standsAt(4), Patience);
        QCOMPARE(changes.size(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(rig.link.availability(), availability, Patience);
    }
}

void TestTurntableLink::firmwareIsToldAtOnce()
{
    Rig rig;
    RIG_STEP(rig.startOnline());
    QVERIFY(!rig.states.isEmpty());
    QCOMPARE(rig.states.constLast().firmware, QStringLiteral("1.0 build 0"));
    QVERIFY(rig.standsAt(1));
}

void TestTurntableLink::emergencyWhileTheRvcIsGreeted()
{
    Rig rig;
    rig.link.start();
    // The port is open, the greeting not answered yet.
    QCOMPARE(rig.submit(Kind::Emergency), std::nullopt);
    // Held from the press on; online only once the RVC has said where it
    // stands, which comes after the stop's answer.
    QVERIFY(rig.link.state().holdsEmergency());
    QTRY_VERIFY_WITH_TIMEOUT(rig.link.state().holdsEmergency() && !rig.link.isEmergencySettling(), Patience);
    QVERIFY(rig.rvc.model().isEmergencyStopped());
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.availability(), TurntableLink::Availability::Online, Patience);
    QVERIFY(!rig.link.state().aligned);
}

void TestTurntableLink::stopTheRvcIgnoresIsSaid()
{
    Rig rig;
    RIG_STEP(rig.startOnline());
    rig.rvc.controller().setIgnoresEmergency(true);
    QCOMPARE(rig.submit(Kind::Emergency), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(rig.problems.size(), 1, Patience);
    QVERIFY2(rig.problems.constFirst().contains(QLatin1String("did not confirm the emergency stop")),
             qPrintable(rig.problems.constFirst()));
    QVERIFY(!rig.link.isEmergencySettling());
    QCOMPARE(rig.link.state().emergency, false);
    // Nothing holds the deck for good: a turn goes again.
    QCOMPARE(rig.turnTo(3), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(rig.standsAt(3), Patience);
}

void TestTurntableLink::stopFloodSendsOneStop()
{
    Rig rig;
    RIG_STEP(rig.startOnline());
    QCOMPARE(rig.turnTo(20), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(rig.link.state().moving, Patience);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(rig.submit(Kind::Emergency), std::nullopt);
    QCOMPARE(rig.rvc.count(Stop), 1);
    QTRY_VERIFY_WITH_TIMEOUT(rig.link.state().holdsEmergency() && !rig.link.isEmergencySettling(), Patience);
    QCOMPARE(rig.rvc.count(Stop), 1);
}

void TestTurntableLink::releaseThenStopKeepsTheDeckHeld()
{
    Rig rig;
    RIG_STEP(rig.startOnline());
    RIG_STEP(rig.holdAtOnce());
    // The stop's status is still awaited, so the release waits in the
    // outbox when the newer stop comes.
    QCOMPARE(rig.submit(Kind::Relay), std::nullopt);
    QCOMPARE(rig.submit(Kind::Release), std::nullopt);
    QCOMPARE(rig.submit(Kind::Emergency), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.link.isEmergencySettling() && rig.rvc.received().constLast() == QLatin1String("3 []"),
                             Patience);
    QCOMPARE(rig.rvc.count(Release), 0);
    QVERIFY(rig.rvc.model().isEmergencyStopped());
    QVERIFY(rig.link.state().holdsEmergency());
}

void TestTurntableLink::turnRightAfterAReleaseWaitsForIt()
{
    Rig rig(6);
    RIG_STEP(rig.startOnline());
    RIG_STEP(rig.holdAtOnce());
    QCOMPARE(rig.submit(Kind::Release), std::nullopt);
    QCOMPARE(rig.turnTo(9), std::nullopt);
    QCOMPARE(rig.link.state().target, 9);
    QTRY_VERIFY_WITH_TIMEOUT(rig.standsAt(9), Patience);
    QCOMPARE(rig.link.state().emergency, false);
    // Stopped standing, released standing: aligned all along after it.
    const QStringList line = rig.rvc.received();
    QVERIFY(line.indexOf(Release) < line.indexOf(QStringLiteral("5 [1,9,0]")));
}

void TestTurntableLink::emergencyMidTurnLeavesTheDeckOffItsRay()
{
    Rig rig(5);
    RIG_STEP(rig.startOnline());
    QCOMPARE(rig.turnTo(15), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(rig.link.state().position >= 8, Patience);
    RIG_STEP(rig.holdAtOnce());
    const std::optional<int> heldAt = rig.link.state().position;
    QVERIFY(heldAt < 15);
    QVERIFY(!rig.link.state().aligned);
    QCOMPARE(rig.link.state().target, std::nullopt);

    QCOMPARE(rig.submit(Kind::Release), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.state().emergency, false, Patience);
    // The RVC says it stands, but the stop caught the deck between rays.
    QVERIFY(!rig.link.state().aligned);
    QCOMPARE(rig.link.state().position, heldAt);

    // A turn to the last position passed brings it onto the ray.
    QCOMPARE(rig.turnTo(*heldAt), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(rig.standsAt(*heldAt), Patience);
}

void TestTurntableLink::lostLinkTellsNothingOldAsNew()
{
    Rig rig(4);
    RIG_STEP(rig.startOnline());
    RIG_STEP(rig.holdAtOnce());
    const qsizetype before = rig.states.size();
    rig.rvc.pull();
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.availability(), TurntableLink::Availability::NoDevice, Patience);
    QCOMPARE(rig.link.state().emergency, true);
    QVERIFY(!rig.link.state().aligned);
    // The stop pressed while no port is open is told, held, and goes as
    // soon as there is one.
    const int stopsBefore = rig.rvc.count(Stop);
    QCOMPARE(rig.submit(Kind::Emergency), std::nullopt);
    QCOMPARE(rig.problems.size(), 1);
    QVERIFY2(rig.problems.constFirst().contains(QLatin1String("as soon as it is back")),
             qPrintable(rig.problems.constFirst()));

    rig.rvc.plugIn();
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.availability(), TurntableLink::Availability::Online, Patience);
    QVERIFY(rig.rvc.count(Stop) > stopsBefore);
    for (const TurntableState &state : rig.states.mid(before)) {
        QCOMPARE(state.emergency, true);
        QVERIFY(!state.aligned);
    }
}

void TestTurntableLink::lentLineCarriesTheSessionAndTheStateFollows()
{
    Rig rig(2);
    RIG_STEP(rig.startLent());
    QCOMPARE(rig.link.state().session, Holder);
    const int requestsBefore = rig.rvc.count(StatusRequest);
    rig.relay(Protocol::CmdDraaiNaar, {Protocol::DirectionRight, 6, 0});
    QTRY_VERIFY_WITH_TIMEOUT(rig.standsAt(6), Patience);
    // The session heard the answer and every report, in the line's order.
    const QByteArray expected = Datagram::frame(Protocol::CmdDraaiNaar)
        + Datagram::frame(Protocol::CmdPositieMelding, {1, 2}) + Datagram::frame(Protocol::CmdPositieMelding, {1, 3});
    QVERIFY2(rig.relayed.startsWith(expected), rig.relayed.toHex(' ').constData());
    QVERIFY(rig.relayed.endsWith(Datagram::frame(Protocol::CmdPositieMelding, {0, 6})));
    // Commands wait for the session's end; the link asks nothing itself,
    // however quiet the line.
    const std::optional<QString> refused = rig.turnTo(9);
    QVERIFY(refused);
    QCOMPARE(*refused, QStringLiteral("held by a configuration session from study-pc"));
    QTest::qWait(TurntableLink::QuietMs * 2);
    QCOMPARE(rig.rvc.count(StatusRequest), requestsBefore);
    QCOMPARE(rig.rvc.received().constLast(), QStringLiteral("5 [1,6,0]"));
}

void TestTurntableLink::emergencyWhileLentIsObeyedAndKeptFromTheSession()
{
    Rig rig(2);
    RIG_STEP(rig.startLent());
    rig.relay(Protocol::CmdDraaiNaar, {Protocol::DirectionRight, 30, 0});
    QTRY_VERIFY_WITH_TIMEOUT(rig.link.state().position >= 5, Patience);
    QCOMPARE(rig.submit(Kind::Emergency), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(rig.link.state().holdsEmergency(), Patience);
    QVERIFY(rig.rvc.model().isEmergencyStopped());
    QCOMPARE(rig.rvc.count(Stop), 1);
    // The session hears the stop's report, not the answer to a command it
    // never sent; its own stop is answered as ever.
    QTRY_VERIFY_WITH_TIMEOUT(rig.relayed.contains(Datagram::frame(
                                 Protocol::CmdPositieMelding, {Protocol::MotorEmergency, *rig.link.state().position})),
                             Patience);
    QVERIFY(!rig.relayed.contains(Datagram::frame(Protocol::CmdStop)));
    rig.relay(Protocol::CmdStop, {Protocol::StopNormal});
    QTRY_VERIFY_WITH_TIMEOUT(rig.relayed.contains(Datagram::frame(Protocol::CmdStop)), Patience);
    QVERIFY(rig.problems.isEmpty());
}

void TestTurntableLink::sessionGoodbyeEndsNothingAndTheRvcIsGreetedAgain()
{
    Rig rig(2);
    RIG_STEP(rig.startLent());
    QSignalSpy availability(&rig.link, &TurntableLink::availabilityChanged);
    rig.relay(Protocol::CmdVerbreken);
    QTRY_VERIFY_WITH_TIMEOUT(rig.relayed.contains(Datagram::frame(Protocol::CmdVerbreken)), Patience);
    rig.link.takeBack();
    QCOMPARE(rig.link.state().session, std::nullopt);
    // A command given as the line comes back waits for the greeting.
    QCOMPARE(rig.turnTo(4), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(rig.standsAt(4), Patience);
    const QStringList line = rig.rvc.received();
    const qsizetype goodbye = line.lastIndexOf(QStringLiteral("2 []"));
    QCOMPARE(line.mid(goodbye, 5),
             (QStringList {QStringLiteral("2 []"), QStringLiteral("1 []"), StatusRequest, QStringLiteral("20 []"),
                           QStringLiteral("5 [1,4,0]")}));
    QCOMPARE(availability.size(), 0);
}

void TestTurntableLink::lostPortWhileLentIsTold()
{
    Rig rig;
    RIG_STEP(rig.startLent());
    QSignalSpy lost(&rig.link, &TurntableLink::relayLost);
    rig.rvc.pull();
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, Patience);
    QCOMPARE(rig.link.state().session, std::nullopt);
    QVERIFY(!rig.link.isLent());
    rig.rvc.plugIn();
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.availability(), TurntableLink::Availability::Online, Patience);
    QVERIFY(rig.link.lend(Holder));
}

void TestTurntableLink::stopWrittenAsTheGreetingFailsIsHeld()
{
    Rig rig;
    // An RVC that takes nothing in: neither the stop and its second
    // writing, nor the greeting and its second try.
    rig.rvc.controller().setIgnoresEmergency(true);
    rig.rvc.controller().loseAnswers(4);
    rig.link.start();
    QCOMPARE(rig.submit(Kind::Emergency), std::nullopt);
    QCOMPARE(rig.rvc.count(Stop), 1);
    QCOMPARE(rig.link.state().emergency, true);
    // Written once more, then told, whatever the greeting does meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.problems.isEmpty(), Patience);
    QVERIFY2(rig.problems.constLast().contains(QLatin1String("emergency stop")), qPrintable(rig.problems.constLast()));
    QCOMPARE(rig.rvc.count(Stop), 2);
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.availability(), TurntableLink::Availability::NoAnswer, Patience);
    // Once the RVC answers, only its own word counts.
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.availability(), TurntableLink::Availability::Online, Patience);
    QCOMPARE(rig.link.state().emergency, false);
}

void TestTurntableLink::stopLandsBetweenTheSessionsDatagrams()
{
    Rig rig(2);
    RIG_STEP(rig.startLent());
    const QByteArray turn = Datagram::frame(Protocol::CmdDraaiNaar, {Protocol::DirectionRight, 30, 0});
    rig.link.relayToLine(turn.left(3));
    QCOMPARE(rig.submit(Kind::Emergency), std::nullopt);
    rig.link.relayToLine(turn.mid(3));
    QTRY_VERIFY_WITH_TIMEOUT(rig.link.state().holdsEmergency() && !rig.link.isEmergencySettling(), Patience);
    // The RVC read the stop whole, and nothing of the turn begun before it.
    QCOMPARE(rig.rvc.count(Stop), 1);
    QCOMPARE(rig.rvc.count(QStringLiteral("5 [1,30,0]")), 0);
    QVERIFY(!rig.rvc.model().isTurning());
}

void TestTurntableLink::sessionGrantedWhileReturningHearsOnlyItsOwn()
{
    Rig rig(2);
    RIG_STEP(rig.startLent());
    rig.relay(Protocol::CmdVerbreken);
    rig.link.takeBack();
    // Another session asks at once: it gets the line once the first one's
    // goodbye has had its time, and hears nothing of it.
    QSignalSpy started(&rig.link, &TurntableLink::relayStarted);
    QVERIFY(rig.link.lend(Holder));
    QCOMPARE(started.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, Patience);
    rig.relayed.clear();
    rig.relay(Protocol::CmdStatusVragen);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.relayed.isEmpty(), Patience);
    QCOMPARE(rig.relayed, Datagram::frame(Protocol::CmdStatusVragen, {0, 2}));
}

void TestTurntableLink::aFloodingSessionIsEnded()
{
    Rig rig(2);
    RIG_STEP(rig.startLent());
    QSignalSpy lost(&rig.link, &TurntableLink::relayLost);
    QByteArray flood;
    while (flood.size() <= SessionRelay::MaxHeld)
        flood += Datagram::frame(Protocol::CmdStatusVragen);
    rig.link.relayToLine(flood);
    QCOMPARE(lost.size(), 1);
    QVERIFY2(lost.constFirst().constFirst().toString().contains(QLatin1String("more than the line carries")),
             qPrintable(lost.constFirst().constFirst().toString()));
    QVERIFY(!rig.link.isLent());
    QVERIFY(rig.link.heldForLine() == 0);
    // The line comes back as after any session.
    QCOMPARE(rig.turnTo(5), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(rig.standsAt(5), Patience);
}

QTEST_GUILESS_MAIN(TestTurntableLink)
#include "tst_turntablelink.moc"
