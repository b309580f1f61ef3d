// Reading commands from topics and payloads, and the state they are
// answered with.
#include <link/Protocol.h>
#include <bridge/BridgeCommand.h>
#include <bridge/TurntableState.h>
#include <topics/TurntableTopics.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

Q_DECLARE_METATYPE(BridgeCommand)

namespace {
using Kind = BridgeCommand::Kind;

BridgeCommand halfTurn(int direction)
{
    BridgeCommand command = BridgeCommand::of(Kind::HalfTurn);
    command.direction = direction;
    return command;
}

BridgeCommand relay(int position)
{
    BridgeCommand command = BridgeCommand::of(Kind::Relay);
    command.relay = position;
    return command;
}

BridgeCommand polarity(bool reversed)
{
    BridgeCommand command = BridgeCommand::of(Kind::Polarity);
    command.reversed = reversed;
    return command;
}

constexpr int Right = Protocol::DirectionRight;
constexpr int Left = Protocol::DirectionLeft;
} // namespace

class TestBridgeCommand : public QObject
{
    Q_OBJECT
private slots:
    void native_data();
    void native();
    void turnout_data();
    void turnout();
    void routes();
    void stateJson();
};

void TestBridgeCommand::native_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("payload");
    // Nothing when refused.
    QTest::addColumn<std::optional<BridgeCommand>>("command");

    using Expected = std::optional<BridgeCommand>;
    QTest::newRow("position 1") << "position" << QByteArray("1") << Expected(BridgeCommand::turnTo(1));
    QTest::newRow("position 48, blanks around") << "position" << QByteArray(" 48\n") << Expected(BridgeCommand::turnTo(48));
    QTest::newRow("position 0") << "position" << QByteArray("0") << Expected();
    QTest::newRow("position 49") << "position" << QByteArray("49") << Expected();
    QTest::newRow("leading zero") << "position" << QByteArray("07") << Expected();
    QTest::newRow("minus") << "position" << QByteArray("-3") << Expected();
    QTest::newRow("empty position") << "position" << QByteArray() << Expected();
    QTest::newRow("huge") << "position" << QByteArray("99999999999999999999") << Expected();
    QTest::newRow("JSON, shorter way") << "position" << QByteArray(R"({"position":12})") << Expected(BridgeCommand::turnTo(12));
    QTest::newRow("JSON left") << "position" << QByteArray(R"({"position":12,"direction":"left"})")
                               << Expected(BridgeCommand::turnTo(12, Left));
    QTest::newRow("JSON right") << "position" << QByteArray(R"({"direction":"right","position":48})")
                                << Expected(BridgeCommand::turnTo(48, Right));
    QTest::newRow("JSON 49") << "position" << QByteArray(R"({"position":49})") << Expected();
    QTest::newRow("JSON fraction") << "position" << QByteArray(R"({"position":2.5})") << Expected();
    QTest::newRow("JSON beyond int") << "position" << QByteArray(R"({"position":1e300})") << Expected();
    QTest::newRow("JSON text position") << "position" << QByteArray(R"({"position":"12"})") << Expected();
    QTest::newRow("JSON unknown field") << "position" << QByteArray(R"({"position":12,"speed":3})") << Expected();
    QTest::newRow("JSON broken") << "position" << QByteArray(R"({"position":)") << Expected();
    QTest::newRow("half turn, empty") << "half-turn" << QByteArray() << Expected(halfTurn(Right));
    QTest::newRow("half turn left") << "half-turn" << QByteArray("left") << Expected(halfTurn(Left));
    QTest::newRow("half turn RIGHT") << "half-turn" << QByteArray("RIGHT") << Expected(halfTurn(Right));
    QTest::newRow("half turn up") << "half-turn" << QByteArray("up") << Expected();
    QTest::newRow("stop") << "stop" << QByteArray() << Expected(BridgeCommand::of(Kind::Stop));
    QTest::newRow("emergency") << "emergency" << QByteArray("1") << Expected(BridgeCommand::of(Kind::Emergency));
    QTest::newRow("release") << "release" << QByteArray() << Expected(BridgeCommand::of(Kind::Release));
    QTest::newRow("relay off") << "relay" << QByteArray("off") << Expected(relay(0));
    QTest::newRow("relay 48") << "relay" << QByteArray("48") << Expected(relay(48));
    QTest::newRow("relay 0") << "relay" << QByteArray("0") << Expected();
    QTest::newRow("polarity normal") << "polarity" << QByteArray("normal") << Expected(polarity(false));
    QTest::newRow("polarity reversed") << "polarity" << QByteArray("reversed") << Expected(polarity(true));
    QTest::newRow("polarity other") << "polarity" << QByteArray("1") << Expected();
    QTest::newRow("unknown") << "jump" << QByteArray("1") << Expected();
    QTest::newRow("set/ deeper") << "position/extra" << QByteArray("1") << Expected();
}

void TestBridgeCommand::native()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, payload);
    QFETCH(std::optional<BridgeCommand>, command);
    const BridgeCommands::Reading reading = BridgeCommands::native(action, payload);
    QCOMPARE(reading.command, command);
    QCOMPARE(reading.error.isEmpty(), command.has_value());
}

void TestBridgeCommand::turnout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<std::optional<BridgeCommand>>("command");
    QTest::addColumn<bool>("refused");

    using Expected = std::optional<BridgeCommand>;
    QTest::newRow("12 thrown") << "12" << QByteArray("THROWN") << Expected(BridgeCommand::turnTo(12)) << false;
    QTest::newRow("12 closed: nothing") << "12" << QByteArray("CLOSED") << Expected() << false;
    QTest::newRow("12 unknown: nothing") << "12" << QByteArray("UNKNOWN") << Expected() << false;
    QTest::newRow("12 lower case") << "12" << QByteArray("thrown") << Expected() << true;
    QTest::newRow("012 is no turnout") << "012" << QByteArray("THROWN") << Expected() << true;
    QTest::newRow("49 is no turnout") << "49" << QByteArray("THROWN") << Expected() << true;
    QTest::newRow("stop thrown") << "stop" << QByteArray("THROWN") << Expected(BridgeCommand::of(Kind::Stop)) << false;
    QTest::newRow("stop closed: nothing") << "stop" << QByteArray("CLOSED") << Expected() << false;
    QTest::newRow("emergency thrown") << "emergency" << QByteArray("THROWN")
                                      << Expected(BridgeCommand::of(Kind::Emergency)) << false;
    QTest::newRow("emergency closed: release")
        << "emergency" << QByteArray("CLOSED") << Expected(BridgeCommand::of(Kind::Release)) << false;
}

void TestBridgeCommand::turnout()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, payload);
    QFETCH(std::optional<BridgeCommand>, command);
    QFETCH(bool, refused);
    const BridgeCommands::Reading reading = BridgeCommands::turnout(name, payload);
    QCOMPARE(reading.command, command);
    QCOMPARE(!reading.error.isEmpty(), refused);
}

void TestBridgeCommand::routes()
{
    const TurntableTopics topics(QStringLiteral("rvc"), QStringLiteral("trains/"), QStringLiteral("tt1"));
    using K = TurntableTopics::Route::Kind;
    QCOMPARE(topics.route(QStringLiteral("rvc/tt1/set/position")).kind, K::Native);
    QCOMPARE(topics.route(QStringLiteral("rvc/tt1/set/position")).name, QStringLiteral("position"));
    QCOMPARE(topics.route(QStringLiteral("trains/track/turnout/tt1-12")).name, QStringLiteral("12"));
    QCOMPARE(topics.route(QStringLiteral("trains/track/turnout/tt1-12")).kind, K::Turnout);
    // Another turntable whose ID starts alike is not this one.
    QCOMPARE(topics.route(QStringLiteral("rvc/tt10/set/position")).kind, K::None);
    QCOMPARE(topics.route(QStringLiteral("track/turnout/tt1-12")).kind, K::None);
    QCOMPARE(topics.route(QStringLiteral("rvc/tt1/state")).kind, K::None);
    QCOMPARE(topics.sensor(QStringLiteral("online")), QStringLiteral("trains/track/sensor/tt1-online"));
    const QStringList subscriptions = topics.subscriptions();
    QCOMPARE(subscriptions.size(), 3 + Protocol::PositionCount);
    QVERIFY(subscriptions.contains(QStringLiteral("rvc/tt1/set/+")));
    QVERIFY(subscriptions.contains(QStringLiteral("trains/track/turnout/tt1-48")));
}

void TestBridgeCommand::stateJson()
{
    // Nothing known yet: not aligned, and no word on the emergency stop.
    TurntableState state;
    QCOMPARE(QJsonDocument::fromJson(state.toJson()).object(),
             QJsonDocument::fromJson(R"({"position": null, "aligned": false, "moving": false, "direction": null,
                                         "target": null, "emergency": null, "firmware": null, "session": null})")
                 .object());
    state.position = 7;
    state.moving = true;
    state.direction = Left;
    state.target = 3;
    state.emergency = false;
    state.firmware = QStringLiteral("1.0 build 0");
    state.session = SessionMessages::Holder {QStringLiteral("study-pc"), QStringLiteral("rvc-config")};
    QCOMPARE(QJsonDocument::fromJson(state.toJson()).object(),
             QJsonDocument::fromJson(R"({"position": 7, "aligned": false, "moving": true, "direction": "left",
                                         "target": 3, "emergency": false, "firmware": "1.0 build 0",
                                         "session": {"host": "study-pc", "program": "rvc-config"}})")
                 .object());
    QVERIFY(!state.standing());
    // Standing only where the RVC says the deck is aligned.
    state.moving = false;
    state.direction.reset();
    QVERIFY(!state.standing());
    state.aligned = true;
    QCOMPARE(state.standing(), 7);
}

QTEST_APPLESS_MAIN(TestBridgeCommand)
#include "tst_bridgecommand.moc"
