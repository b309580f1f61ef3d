// rvc-mqtt between a real broker and the simulator: layout-software
// turnouts and the bridge's own commands turn the bridge, the emergency
// stop holds it, nothing kept on the broker moves it, and the bridge stays
// up when the broker, the RVC or it itself goes away.
#include "BridgeRig.h"

#include <link/Datagram.h>
#include <link/Protocol.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Renders a frame the way the rig reports the line, as upper-case hex byte pairs joined by single
// spaces, so results compare whole with commandsOnLine() and loggedDatagrams() entries and can be
// matched there by a hex prefix.
QString line(int code, std::initializer_list<int> payload = {})
{
    return QString::fromLatin1(Datagram::frame(code, payload).toHex(' ').toUpper());
}

// Expected turn datagram for one direction and target ray, with a trailing 0; since whole strings
// are compared, the direction must match too.
QString turn(int direction, int target)
{
    return line(Protocol::CmdDraaiNaar, {direction, target, 0});
}

// True when any line is a turn to the target in either direction, so a test can show a target was
// never sent whichever way the bridge might have chosen.
bool anyTurnTo(const QStringList &lines, int target)
{
    for (const QString &datagram : lines) {
        if (datagram == turn(Protocol::DirectionRight, target) || datagram == turn(Protocol::DirectionLeft, target))
            return true;
    }
    return false;
}

// One timeout shared by every QTRY wait in this file.
constexpr int Patience = BridgeRig::Patience;

// The rays the broker shows the deck aligned with: a sensor ACTIVE or a
// turnout THROWN.
QList<int> raysShownAligned(const MqttProbe &probe)
{
    QList<int> rays;
    // Positions run from 1 to Protocol::PositionCount; a ray counts when either its sensor is
    // ACTIVE or its turnout THROWN, so an empty result needs both topics cleared for every ray.
    for (int position = 1; position <= Protocol::PositionCount; ++position) {
        const QString name = QStringLiteral("tt1-%1").arg(position);
        if (probe.last(QStringLiteral("track/sensor/") + name) == "ACTIVE"
            || probe.last(QStringLiteral("track/turnout/") + name) == "THROWN")
            rays.append(position);
    }
    return rays;
}

} // namespace

class TestMqttBridge : public QObject
{
    Q_OBJECT
private slots:
    void turnoutTurnsAndTheTurnoutsFollow();
    void ownCommandsTurn_data();
    void ownCommandsTurn();
    void emergencyStopHoldsUntilReleased();
    void releaseThenEmergencyKeepsTheDeckHeld();
    void adapterPulledMidTurnAlignsNoRay();
    void refusedCommandsSendNothing_data();
    void refusedCommandsSendNothing();
    void keptCommandsNeverMoveTheBridge();
    void floodKeepsOnlyTheNewestTarget();
    void brokerRestartGetsEverythingBack();
    void simulatorGoneAndBack();
    void adapterPluggedInAfterTheStart();
    void silentRvcIsNoAnswer();
    void rvcSwitchedOffIsNoAnswer();
    void turntablesAreIndependent();
    void killedBridgeLeavesOffline();
    void terminatedBridgeSaysGoodbye();
    void wrongCommandLines_data();
    void wrongCommandLines();
};

void TestMqttBridge::turnoutTurnsAndTheTurnoutsFollow()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll({QStringLiteral("--position"), QStringLiteral("3")}));
    MqttProbe &probe = rig.probe();
    // Waits for turnout 3 to show THROWN after start-up; the checks that follow read without
    // waiting and take the rest of the start-up state to be on the probe by then.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/turnout/tt1-3")), QByteArray("THROWN"), Patience);
    QCOMPARE(probe.last(QStringLiteral("track/turnout/tt1-12")), QByteArray("CLOSED"));
    // What the RVC runs is told at once, not with the first change.
    QCOMPARE(probe.state(BridgeRig::Id).value(QLatin1String("firmware")).toString(), QStringLiteral("1.0 build 0"));
    QCOMPARE(probe.state(BridgeRig::Id).value(QLatin1String("aligned")).toBool(), true);
    QCOMPARE(probe.last(QStringLiteral("track/sensor/tt1-online")), QByteArray("ACTIVE"));

    probe.publish(QStringLiteral("track/turnout/tt1-12"), "THROWN");
    // Waits on sensor 12 only; turnout 12, ray 3's turnout and sensor, and the moving sensor are
    // then read without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/sensor/tt1-12")), QByteArray("ACTIVE"), Patience);
    QCOMPARE(probe.last(QStringLiteral("track/turnout/tt1-12")), QByteArray("THROWN"));
    QCOMPARE(probe.last(QStringLiteral("track/turnout/tt1-3")), QByteArray("CLOSED"));
    QCOMPARE(probe.last(QStringLiteral("track/sensor/tt1-3")), QByteArray("INACTIVE"));
    QCOMPARE(probe.last(QStringLiteral("track/sensor/tt1-moving")), QByteArray("INACTIVE"));
    // From 3 to 12 the turn goes right, and exactly one turn datagram reaches the line.
    QCOMPARE(rig.commandsOnLine().filter(QStringLiteral("C1 05")), QStringList {turn(Protocol::DirectionRight, 12)});

    // Where the bridge stands already, a THROWN asks for nothing.
    probe.publish(QStringLiteral("track/turnout/tt1-12"), "THROWN");
    probe.publish(QStringLiteral("track/turnout/tt1-13"), "CLOSED");
    probe.publish(QStringLiteral("track/turnout/tt1-stop"), "THROWN");
    // The stop serves as a marker: the test takes its arrival on the line to mean the THROWN on 12
    // and the CLOSED on 13 published before it were already handled, so the turn count still being
    // one shows neither added a turn.
    QTRY_VERIFY_WITH_TIMEOUT(rig.commandsOnLine().contains(line(Protocol::CmdStop, {Protocol::StopNormal})), Patience);
    QCOMPARE(rig.commandsOnLine().filter(QStringLiteral("C1 05")).size(), 1);
    // The stop turnout is a push button: it springs back.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/turnout/tt1-stop")), QByteArray("CLOSED"), Patience);
}

// Each row: starting position, command topic under the turntable's root, its payload, the one turn
// expected on the line, where the deck ends and the direction the state reports while moving.
void TestMqttBridge::ownCommandsTurn_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("direction");

    const int right = Protocol::DirectionRight;
    const int left = Protocol::DirectionLeft;
    // Going left from 1 reaches 40; the next row goes right from 40 to 2, across the same wrap.
    QTest::newRow("shorter way is left") << 1 << "set/position" << QByteArray("40") << turn(left, 40) << 40 << "left";
    QTest::newRow("shorter way is right") << 40 << "set/position" << QByteArray("2") << turn(right, 2) << 2 << "right";
    // Exactly half a revolution, 1 to 25, is 24 rays apart, and the turn goes right.
    QTest::newRow("half a revolution turns right")
        << 1 << "set/position" << QByteArray("25") << turn(right, 25) << 25 << "right";
    QTest::newRow("direction given") << 1 << "set/position" << QByteArray(R"({"position": 40, "direction": "right"})")
                                     << turn(right, 40) << 40 << "right";
    // A half turn adds 24 rays with wrap-around: from 30, 30 + 24 wraps to 6; an empty payload
    // takes the right.
    QTest::newRow("half turn, right by default")
        << 30 << "set/half-turn" << QByteArray() << turn(right, 6) << 6 << "right";
    // With "left" the half turn goes from 5 to 29 (5 + 24), turning left.
    QTest::newRow("half turn left") << 5 << "set/half-turn" << QByteArray("left") << turn(left, 29) << 29 << "left";
}

void TestMqttBridge::ownCommandsTurn()
{
    QFETCH(int, start);
    QFETCH(QString, command);
    QFETCH(QByteArray, payload);
    QFETCH(QString, sent);
    QFETCH(int, end);
    QFETCH(QString, direction);

    BridgeRig rig;
    RIG_STEP(rig.startAll({QStringLiteral("--position"), QString::number(start)}));
    MqttProbe &probe = rig.probe();
    QTRY_COMPARE_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("position")).toInt(), start, Patience);

    // Index into everything the probe has heard, so payloadsSince only scans state published after
    // this command.
    const qsizetype before = probe.messages().size();
    probe.publish(rig.topic(command), payload);
    QTRY_COMPARE_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("position")).toInt(), end, Patience);
    // Waits for the stop as well as the arrival, so the scan below sees every state of the move.
    QTRY_COMPARE_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("moving")).toBool(), false, Patience);
    QCOMPARE(rig.commandsOnLine().filter(QStringLiteral("C1 05")), QStringList {sent});

    // On the way the state told which way and where to.
    bool seenMoving = false;
    // States that are not moving are skipped; each moving one must name the row's direction and
    // end position as its target.
    for (const QByteArray &json : probe.payloadsSince(before, rig.topic(QStringLiteral("state")))) {
        const QJsonObject state = QJsonDocument::fromJson(json).object();
        if (!state.value(QLatin1String("moving")).toBool())
            continue;
        seenMoving = true;
        QCOMPARE(state.value(QLatin1String("direction")).toString(), direction);
        QCOMPARE(state.value(QLatin1String("target")).toInt(), end);
    }
    QVERIFY(seenMoving);
    // Once stopped, the last state clears target and direction to null while still telling the
    // firmware.
    const QJsonObject last = probe.state(BridgeRig::Id);
    QVERIFY(last.value(QLatin1String("target")).isNull());
    QVERIFY(last.value(QLatin1String("direction")).isNull());
    QCOMPARE(last.value(QLatin1String("firmware")).toString(), QStringLiteral("1.0 build 0"));
}

void TestMqttBridge::emergencyStopHoldsUntilReleased()
{
    BridgeRig rig;
    // --step-ms 200 slows the simulated deck, so the turn from 5 to 20 is still going when the
    // emergency stop is sent.
    RIG_STEP(rig.startAll({QStringLiteral("--step-ms"), QStringLiteral("200"), QStringLiteral("--position"),
                           QStringLiteral("5")}));
    MqttProbe &probe = rig.probe();

    probe.publish(QStringLiteral("track/turnout/tt1-20"), "THROWN");
    // Past ray 8 the deck is surely mid-turn when the stop lands.
    QTRY_VERIFY_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("position")).toInt() >= 8, Patience);
    probe.publish(rig.topic(QStringLiteral("set/emergency")), "");
    QTRY_VERIFY_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("emergency")).toBool(), Patience);
    QCOMPARE(probe.state(BridgeRig::Id).value(QLatin1String("moving")).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/turnout/tt1-emergency")), QByteArray("THROWN"),
                              Patience);
    QCOMPARE(probe.last(QStringLiteral("track/sensor/tt1-emergency")), QByteArray("ACTIVE"));
    const int heldAt = probe.state(BridgeRig::Id).value(QLatin1String("position")).toInt();
    // The stop caught the deck short of the target of 20.
    QVERIFY(heldAt < 20);
    // Between rays: neither the last position passed nor the target shows
    // the deck aligned.
    QCOMPARE(probe.state(BridgeRig::Id).value(QLatin1String("aligned")).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(raysShownAligned(probe), QList<int> {}, Patience);

    // While the stop holds, a new position is refused: the error echoes topic and payload, names
    // the emergency, and no turn to 30 reaches the line.
    probe.publish(rig.topic(QStringLiteral("set/position")), "30");
    QTRY_VERIFY_WITH_TIMEOUT(!probe.last(rig.topic(QStringLiteral("error"))).isEmpty(), Patience);
    const QJsonObject error = QJsonDocument::fromJson(probe.last(rig.topic(QStringLiteral("error")))).object();
    QCOMPARE(error.value(QLatin1String("topic")).toString(), rig.topic(QStringLiteral("set/position")));
    QCOMPARE(error.value(QLatin1String("payload")).toString(), QStringLiteral("30"));
    QVERIFY(error.value(QLatin1String("error")).toString().contains(QLatin1String("emergency")));
    QVERIFY(!anyTurnTo(rig.commandsOnLine(), 30));

    // Layout software releases it through its turnout.
    probe.publish(QStringLiteral("track/turnout/tt1-emergency"), "CLOSED");
    QTRY_VERIFY_WITH_TIMEOUT(!probe.state(BridgeRig::Id).value(QLatin1String("emergency")).toBool(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/turnout/tt1-emergency")), QByteArray("CLOSED"),
                              Patience);
    // Released, the deck still stands where the stop caught it.
    QCOMPARE(probe.state(BridgeRig::Id).value(QLatin1String("aligned")).toBool(), false);
    QCOMPARE(raysShownAligned(probe), QList<int> {});
    // heldAt is below 20, so heldAt + 1 is a valid ray; turning there after the release must leave
    // just that ray shown aligned.
    probe.publish(rig.topic(QStringLiteral("set/position")), QByteArray::number(heldAt + 1));
    QTRY_COMPARE_WITH_TIMEOUT(raysShownAligned(probe), QList<int> {heldAt + 1}, Patience);
    QCOMPARE(probe.state(BridgeRig::Id).value(QLatin1String("position")).toInt(), heldAt + 1);
    QStringList sent = rig.commandsOnLine();
    QCOMPARE(sent.filter(QStringLiteral("C1 08 01 01")).size(), 1);
    QCOMPARE(sent.filter(QStringLiteral("C1 07")).size(), 1);
}

void TestMqttBridge::releaseThenEmergencyKeepsTheDeckHeld()
{
    BridgeRig rig;
    // Slow answers, so the release still waits in the outbox behind the
    // relay when the newer stop comes.
    RIG_STEP(rig.startAll({QStringLiteral("--reply-ms"), QStringLiteral("300")}));
    MqttProbe &probe = rig.probe();
    probe.publish(rig.topic(QStringLiteral("set/emergency")), "");
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/sensor/tt1-emergency")), QByteArray("ACTIVE"), Patience);

    const qsizetype before = probe.messages().size();
    // Order matters: relay, then release, then a new emergency stop, all in quick succession, so
    // the release is still queued when the newer stop arrives.
    probe.publish(rig.topic(QStringLiteral("set/relay")), "off");
    probe.publish(rig.topic(QStringLiteral("set/release")), "");
    probe.publish(rig.topic(QStringLiteral("set/emergency")), "");
    const QString stop = line(Protocol::CmdStop, {Protocol::StopEmergency});
    const QString status = line(Protocol::CmdStatusVragen);
    // The senders of what waited hear that the stop cancelled it.
    const auto cancelled = [&probe, &rig, before](const QString &command) {
        for (const QByteArray &error : probe.payloadsSince(before, rig.topic(QStringLiteral("error")))) {
            const QJsonObject said = QJsonDocument::fromJson(error).object();
            if (said.value(QLatin1String("topic")).toString() == rig.topic(command)
                && said.value(QLatin1String("error")).toString().contains(QLatin1String("cancelled by the emergency")))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(cancelled(QStringLiteral("set/release")) && cancelled(QStringLiteral("set/relay")),
                             Patience);
    // Settled: a status asked after the last stop.
    QTRY_VERIFY_WITH_TIMEOUT(rig.simulator().loggedDatagrams().lastIndexOf(status)
                                 > rig.simulator().loggedDatagrams().lastIndexOf(stop),
                             Patience);
    // With a status asked after the last stop, the bridge has settled, and the emergency must
    // still be held.
    QTRY_VERIFY_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("emergency")).toBool(), Patience);
    const QStringList sent = rig.simulator().loggedDatagrams();
    // The release datagram never reached the simulator: cancelled while queued, it was not sent
    // late either.
    QVERIFY2(!sent.contains(line(Protocol::CmdNoodstopOpheffen)), qPrintable(sent.join(QLatin1Char('|'))));
    // Nobody watching the stop saw it lifted on the way.
    QVERIFY(!probe.payloadsSince(before, QStringLiteral("track/sensor/tt1-emergency")).contains("INACTIVE"));
    // Neither emergency topic showed the stop lifted, not even for a moment between the two stops.
    QVERIFY(!probe.payloadsSince(before, QStringLiteral("track/turnout/tt1-emergency")).contains("CLOSED"));
}

void TestMqttBridge::adapterPulledMidTurnAlignsNoRay()
{
    BridgeRig rig;
    // Slow steps again, so the deck is mid-way from 5 to 15 when the simulator is ended.
    RIG_STEP(rig.startAll({QStringLiteral("--step-ms"), QStringLiteral("200"), QStringLiteral("--position"),
                           QStringLiteral("5")}));
    MqttProbe &probe = rig.probe();
    probe.publish(QStringLiteral("track/turnout/tt1-15"), "THROWN");
    QTRY_VERIFY_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("position")).toInt() >= 7, Patience);
    rig.simulator().end();
    // After the RVC vanishes mid-turn, the status becomes no-device, every ray is cleared, and the
    // state has no target and no emergency.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(rig.topic(QStringLiteral("status"))), QByteArray("no-device"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(raysShownAligned(probe), QList<int> {}, Patience);
    const QJsonObject state = probe.state(BridgeRig::Id);
    QCOMPARE(state.value(QLatin1String("aligned")).toBool(), false);
    QVERIFY(state.value(QLatin1String("target")).isNull());
    QCOMPARE(state.value(QLatin1String("emergency")).toBool(), false);
}

// Each row is one input the bridge must refuse with an error message and nothing on the line.
void TestMqttBridge::refusedCommandsSendNothing_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("payload");

    QTest::newRow("position 0") << "rvc/tt1/set/position" << QByteArray("0");
    QTest::newRow("position 49") << "rvc/tt1/set/position" << QByteArray("49");
    QTest::newRow("not a number") << "rvc/tt1/set/position" << QByteArray("twelve");
    QTest::newRow("fraction") << "rvc/tt1/set/position" << QByteArray(R"({"position": 3.5})");
    QTest::newRow("unknown direction") << "rvc/tt1/set/position" << QByteArray(R"({"position": 3, "direction": "up"})");
    QTest::newRow("half turn sideways") << "rvc/tt1/set/half-turn" << QByteArray("sideways");
    QTest::newRow("relay 49") << "rvc/tt1/set/relay" << QByteArray("49");
    QTest::newRow("polarity upside down") << "rvc/tt1/set/polarity" << QByteArray("upside down");
    QTest::newRow("unknown command") << "rvc/tt1/set/jump" << QByteArray("3");
    // A release with no emergency stop held is refused as well.
    QTest::newRow("release without a stop") << "rvc/tt1/set/release" << QByteArray();
    QTest::newRow("turnout neither thrown nor closed") << "track/turnout/tt1-12" << QByteArray("MAYBE");
    // 1025 bytes, one past the 1024 the test below treats as too large to echo.
    QTest::newRow("payload over 1 KiB") << "rvc/tt1/set/position" << QByteArray(1025, '1');
    // A topic of over 300 characters, so the echoed topic is the cut one.
    QTest::newRow("long topic") << "rvc/tt1/set/" + QString(300, QLatin1Char('x')) << QByteArray("3");
}

void TestMqttBridge::refusedCommandsSendNothing()
{
    QFETCH(QString, topic);
    QFETCH(QByteArray, payload);

    BridgeRig rig;
    RIG_STEP(rig.startAll());
    MqttProbe &probe = rig.probe();
    // Snapshot of the line after start-up, so the final compare sees only what came after.
    const QStringList before = rig.commandsOnLine();

    probe.publish(topic, payload);
    QTRY_VERIFY_WITH_TIMEOUT(!probe.last(rig.topic(QStringLiteral("error"))).isEmpty(), Patience);
    const QJsonObject error = QJsonDocument::fromJson(probe.last(rig.topic(QStringLiteral("error")))).object();
    // Topics and payloads come back cut to 256 characters; one too large
    // to be read, not at all.
    QCOMPARE(error.value(QLatin1String("topic")).toString(), topic.left(256));
    // An over-size payload comes back as an empty string; any other is its first 256 bytes read as
    // UTF-8, and an empty payload as an empty string.
    QCOMPARE(error.value(QLatin1String("payload")).toString(),
             payload.size() > 1024 ? QString() : QString::fromUtf8(payload.left(256)));
    QVERIFY(!error.value(QLatin1String("error")).toString().isEmpty());

    // A command that goes through marks where the line stands: nothing of
    // the refused one came before it.
    probe.publish(rig.topic(QStringLiteral("set/relay")), "off");
    // What "off" must put on the line: CmdRelais with the bytes 0 and 1.
    const QString relayOff = line(Protocol::CmdRelais, {0, 1});
    // The whole line must equal the snapshot plus that one relay command, so the refused command
    // put nothing on the line before it.
    QTRY_COMPARE_WITH_TIMEOUT(rig.commandsOnLine(), before + QStringList {relayOff}, Patience);
}

// Only broker and probe run at first, so what is published retained sits on the broker before the
// bridge can connect.
void TestMqttBridge::keptCommandsNeverMoveTheBridge()
{
    BridgeRig rig;
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    MqttProbe &probe = rig.probe();
    // What layout software and a careless client left on the broker.
    probe.publish(QStringLiteral("track/turnout/tt1-20"), "THROWN", true);
    probe.publish(rig.topic(QStringLiteral("set/position")), "21", true);
    // A retained THROWN on the emergency turnout must not set the stop either.
    probe.publish(QStringLiteral("track/turnout/tt1-emergency"), "THROWN", true);
    // Once the retained turnout comes back to the probe, the broker holds it.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/turnout/tt1-20")), QByteArray("THROWN"), Patience);

    RIG_STEP(rig.startSimulator());
    // Simulator and bridge start only now, so the bridge meets all three retained messages on
    // connecting.
    RIG_STEP(rig.startBridge());
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(rig.topic(QStringLiteral("status"))), QByteArray("online"), Patience);
    // The broker says where the bridge really is, not what was kept.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/turnout/tt1-20")), QByteArray("CLOSED"), Patience);

    // A live command afterwards; its arrival at ray 3 shows the bridge is running and had time to
    // act on anything retained.
    probe.publish(rig.topic(QStringLiteral("set/position")), "3");
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/sensor/tt1-3")), QByteArray("ACTIVE"), Patience);
    const QStringList sent = rig.commandsOnLine();
    // Neither retained target, 20 nor 21, was turned to in either direction, and the stop was not
    // raised.
    QVERIFY2(!anyTurnTo(sent, 20) && !anyTurnTo(sent, 21), qPrintable(sent.join(QLatin1Char('|'))));
    QVERIFY(sent.filter(QStringLiteral("C1 08")).isEmpty());
    QVERIFY(!probe.state(BridgeRig::Id).value(QLatin1String("emergency")).toBool());
}

void TestMqttBridge::floodKeepsOnlyTheNewestTarget()
{
    BridgeRig rig;
    // Answers as late as the line itself makes them at 19200 baud (a turn
    // and its answer are about 6 ms of bits), so the count of turns does
    // not hang on how fast this machine runs the simulator.
    constexpr int ReplyMs = 6;
    // --step-ms 100 keeps each turn in progress while the flood arrives.
    RIG_STEP(rig.startAll({QStringLiteral("--step-ms"), QStringLiteral("100"), QStringLiteral("--reply-ms"),
                           QString::number(ReplyMs)}));
    MqttProbe &probe = rig.probe();
    constexpr int Burst = 10000;
    QElapsedTimer flooded;
    flooded.start();
    for (int i = 0; i < Burst; ++i)
        probe.publish(rig.topic(QStringLiteral("set/position")), QByteArray::number(2 + i % 40));
    probe.publish(rig.topic(QStringLiteral("set/emergency")), "");
    // Counting waits until the emergency state is shown and the emergency stop is on the line.
    QTRY_VERIFY_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("emergency")).toBool(), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(rig.commandsOnLine().contains(line(Protocol::CmdStop, {Protocol::StopEmergency})),
                             Patience);
    // One turn per answer at most, never one per message. A slow machine
    // takes longer over the burst and makes more answers meanwhile.
    const qsizetype turns = rig.commandsOnLine().filter(QStringLiteral("C1 05")).size();
    // Upper bound on answers: one per ReplyMs of flood time plus one; for example 600 ms gives at
    // most 101 turns, and on any machine the count must also stay under 5000.
    const qint64 answersAtMost = flooded.elapsed() / ReplyMs + 1;
    QVERIFY2(turns <= answersAtMost && turns < Burst / 2,
             qPrintable(QStringLiteral("%1 turns in %2 ms").arg(turns).arg(flooded.elapsed())));
    // The bridge process survived the flood.
    QCOMPARE(rig.bridge().state(), QProcess::Running);
}

void TestMqttBridge::brokerRestartGetsEverythingBack()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll({QStringLiteral("--position"), QStringLiteral("7")}));
    // The broker is stopped and restarted, and the new broker holds no retained messages.
    rig.broker().stop();
    RIG_STEP(rig.broker().start(Patience));
    // A new client on the new broker, which kept nothing: all it hears
    // the bridge has said again.
    RIG_STEP(rig.startProbe());
    MqttProbe &probe = rig.probe();
    // Status, position, turnout and sensor all reappear because the bridge published them again to
    // the new broker.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(rig.topic(QStringLiteral("status"))), QByteArray("online"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("position")).toInt(), 7, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/turnout/tt1-7")), QByteArray("THROWN"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/sensor/tt1-7")), QByteArray("ACTIVE"), Patience);

    // And it still takes commands.
    probe.publish(rig.topic(QStringLiteral("set/position")), "9");
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/sensor/tt1-9")), QByteArray("ACTIVE"), Patience);
}

void TestMqttBridge::simulatorGoneAndBack()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll());
    MqttProbe &probe = rig.probe();
    // Ending the simulator takes the RVC away while the bridge keeps running.
    rig.simulator().end();
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(rig.topic(QStringLiteral("status"))), QByteArray("no-device"), Patience);
    // The sensor is a message of its own after the status: it may still be
    // on its way.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/sensor/tt1-online")), QByteArray("INACTIVE"), Patience);

    // With no device, a position command is refused with an error.
    probe.publish(rig.topic(QStringLiteral("set/position")), "5");
    QTRY_VERIFY_WITH_TIMEOUT(!probe.last(rig.topic(QStringLiteral("error"))).isEmpty(), Patience);

    // The simulator comes back at ray 11 and the bridge finds it without a restart.
    RIG_STEP(rig.startSimulator({QStringLiteral("--position"), QStringLiteral("11")}));
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(rig.topic(QStringLiteral("status"))), QByteArray("online"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("position")).toInt(), 11, Patience);
    // Greeted as the desktop tool greets, then asked where it stands and
    // what it runs; the command refused while it was away never comes.
    const QStringList sent = rig.simulator().loggedDatagrams();
    // The first three datagrams must be exactly CmdVerbinden, CmdStatusVragen and CmdVersieVragen,
    // in that order.
    QCOMPARE(
        sent.mid(0, 3),
        (QStringList {line(Protocol::CmdVerbinden), line(Protocol::CmdStatusVragen), line(Protocol::CmdVersieVragen)}));
    // The turn to 5 refused while the RVC was away is never sent later.
    QVERIFY(!anyTurnTo(sent, 5));
}

void TestMqttBridge::adapterPluggedInAfterTheStart()
{
    BridgeRig rig;
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    // The bridge starts before any simulator exists, so it must first report no-device.
    RIG_STEP(rig.startBridge());
    MqttProbe &probe = rig.probe();
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(rig.topic(QStringLiteral("status"))), QByteArray("no-device"), Patience);
    // The log names the missing port.
    QTRY_VERIFY_WITH_TIMEOUT(rig.bridgeOutput().contains(QLatin1String("no port named 'RVC-simulator'")), Patience);

    // Once the simulator appears at ray 4, the bridge comes online and shows ray 4 without a
    // restart.
    RIG_STEP(rig.startSimulator({QStringLiteral("--position"), QStringLiteral("4")}));
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(rig.topic(QStringLiteral("status"))), QByteArray("online"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/turnout/tt1-4")), QByteArray("THROWN"), Patience);
    // Tried every two seconds, the reason is in the log once.
    QCOMPARE(rig.bridgeOutput().count(QLatin1String("no port named")), 1);
}

void TestMqttBridge::silentRvcIsNoAnswer()
{
    BridgeRig rig;
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    // --silent gives a simulator that answers nothing; --timeout 0.5 has the bridge give up on an
    // answer after half a second.
    RIG_STEP(rig.startSimulator({QStringLiteral("--silent")}));
    RIG_STEP(rig.startBridge({QStringLiteral("--timeout"), QStringLiteral("0.5")}));
    // A port that opens but never answers is reported as no-answer, not no-device.
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().last(rig.topic(QStringLiteral("status"))), QByteArray("no-answer"), Patience);
    // Greeted again every two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(rig.simulator().loggedDatagrams().count(line(Protocol::CmdVerbinden)) >= 2, Patience);
}

void TestMqttBridge::rvcSwitchedOffIsNoAnswer()
{
    BridgeRig rig;
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    // Greeting, status and version, then nothing more.
    RIG_STEP(rig.startSimulator({QStringLiteral("--silent-after"), QStringLiteral("3")}));
    RIG_STEP(rig.startBridge({QStringLiteral("--timeout"), QStringLiteral("0.5")}));
    MqttProbe &probe = rig.probe();
    // The bridge is online first, then, with no command sent, turns to no-answer and clears the
    // online sensor.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(rig.topic(QStringLiteral("status"))), QByteArray("online"), Patience);
    // No command is needed: a quiet RVC is asked how it stands.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(rig.topic(QStringLiteral("status"))), QByteArray("no-answer"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/sensor/tt1-online")), QByteArray("INACTIVE"), Patience);
}

void TestMqttBridge::turntablesAreIndependent()
{
    BridgeRig rig;
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    LoggedSimulator second;
    // Two simulators under their own port names; --step-ms 20 makes the second one turn quickly.
    RIG_STEP(rig.startSimulator({QStringLiteral("--name"), QStringLiteral("RVC-north")}));
    RIG_STEP(second.start(
        {QStringLiteral("--name"), QStringLiteral("RVC-south"), QStringLiteral("--step-ms"), QStringLiteral("20")},
        Patience));
    // Two --turntable ID=PORT arguments; each ID then heads its own status and ray topics, as in
    // rvc/north/status and track/sensor/south-6.
    RIG_STEP(rig.startBridge({QStringLiteral("--turntable"), QStringLiteral("north=RVC-north"),
                              QStringLiteral("--turntable"), QStringLiteral("south=RVC-south")}));
    MqttProbe &probe = rig.probe();
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("rvc/north/status")), QByteArray("online"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("rvc/south/status")), QByteArray("online"), Patience);

    // Ending the north simulator puts only north in no-device; south still turns and stays online.
    rig.simulator().end();
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("rvc/north/status")), QByteArray("no-device"), Patience);
    probe.publish(QStringLiteral("track/turnout/south-6"), "THROWN");
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/sensor/south-6")), QByteArray("ACTIVE"), Patience);
    QCOMPARE(probe.last(QStringLiteral("rvc/south/status")), QByteArray("online"));
}

void TestMqttBridge::killedBridgeLeavesOffline()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll());
    // After kill() the process gets no chance to publish, so the offline status must reach the
    // probe without the bridge's help.
    rig.bridge().kill();
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().last(rig.topic(QStringLiteral("status"))), QByteArray("offline"), Patience);
}

void TestMqttBridge::terminatedBridgeSaysGoodbye()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll());
    // On terminate() the bridge exits normally with code 0, publishes offline, clears the online
    // sensor, and its last datagram to the RVC is CmdVerbreken.
    rig.bridge().terminate();
    QVERIFY(rig.bridge().waitForFinished(Patience));
    QCOMPARE(rig.bridge().exitStatus(), QProcess::NormalExit);
    QCOMPARE(rig.bridge().exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().last(rig.topic(QStringLiteral("status"))), QByteArray("offline"), Patience);
    QCOMPARE(rig.probe().last(QStringLiteral("track/sensor/tt1-online")), QByteArray("INACTIVE"));
    QCOMPARE(rig.simulator().loggedDatagrams().constLast(), line(Protocol::CmdVerbreken));
}

// Each row is a command line and a fragment its one error line must contain.
void TestMqttBridge::wrongCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString broker = QStringLiteral("--broker");
    // Broker address shared by the rows.
    const QString host = QStringLiteral("127.0.0.1:1");
    const QString turntable = QStringLiteral("--turntable");
    QTest::newRow("capital letters in the ID") << QStringList {broker, host, turntable, "TT1=ttyUSB0"} << "TT1";
    QTest::newRow("slash in the ID") << QStringList {broker, host, turntable, "a/b=ttyUSB0"} << "a/b";
    // An ID of 33 characters must be refused as too long.
    QTest::newRow("ID too long") << QStringList {broker, host, turntable, QString(33, QLatin1Char('a')) + "=x"}
                                 << "turntable ID";
    QTest::newRow("no port") << QStringList {broker, host, turntable, "tt1"} << "ID=PORT";
    QTest::newRow("same ID twice") << QStringList {broker, host, turntable, "tt1=a", turntable, "tt1=b"} << "twice";
    QTest::newRow("no turntable") << QStringList {broker, host} << "--turntable";
    QTest::newRow("no broker") << QStringList {turntable, "tt1=a"} << "--broker";
    QTest::newRow("password on the command line")
        << QStringList {broker, host, turntable, "tt1=a", "--password", "x"} << "password";
    QTest::newRow("unreadable password file")
        << QStringList {broker, host, turntable, "tt1=a", "--username", "u", "--password-file", "/nonexistent/pw"}
        << "password file";
    QTest::newRow("unreadable config file") << QStringList {"--config", "/nonexistent/rvc-mqtt.conf"} << "config";
    // A timeout of 0 is refused.
    QTest::newRow("timeout of nothing") << QStringList {broker, host, turntable, "tt1=a", "--timeout", "0"}
                                        << "--timeout";
    QTest::newRow("wildcard in the root")
        << QStringList {broker, host, turntable, "tt1=a", "--root", "rvc/#"} << "--root";
}

void TestMqttBridge::wrongCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    int exitCode = -1;
    QString output;
    // runBridge runs the bridge to completion; a refused command line is a normal exit with code 2
    // and exactly one newline-terminated line of output, starting "rvc-mqtt: " and containing the
    // row's fragment.
    QCOMPARE(BridgeRig::runBridge(arguments, &exitCode, &output), QProcess::NormalExit);
    QCOMPARE(exitCode, 2);
    QVERIFY2(output.startsWith(QLatin1String("rvc-mqtt: ")) && output.contains(message), qPrintable(output));
    QCOMPARE(output.count(QLatin1Char('\n')), 1);
}

QTEST_GUILESS_MAIN(TestMqttBridge)
#include "tst_mqtt_bridge.moc"
