// A configuration session through rvc-mqtt, between a real broker, the
// simulator and rvc-ctl as a user runs them: settings saved and loaded
// through the bridge as on the port itself, one session at a time with
// the holder named, layout commands refused but the emergency stop, and
// the RVC back with the bridge, greeted again, whenever the client says
// goodbye, is killed, falls silent or loses the broker; the session
// topics obey the broker's access rules.
#include "BridgeRig.h"
#include "LayoutAccess.h"
#include "ToolRun.h"

#include <link/Datagram.h>
#include <link/Protocol.h>
#include <session/SessionMessages.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int Patience = BridgeRig::Patience;
// The issue a user would raise: a killed client must free the RVC this soon.
constexpr int FreedWithinMs = 5000;

QString line(int code, std::initializer_list<int> payload = {})
{
    return QString::fromLatin1(Datagram::frame(code, payload).toHex(' ').toUpper());
}

const QString Greeting = line(Protocol::CmdVerbinden);

// rvc-ctl as a process of its own, on the rig's broker or on the
// simulator's own port.
class Ctl
{
public:
    Ctl() { process_.setProcessChannelMode(QProcess::SeparateChannels); }
    ~Ctl()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(Patience);
        }
    }

    static QStringList through(BridgeRig &rig, const QStringList &arguments)
    {
        return QStringList {QStringLiteral("--broker"), rig.broker().address(), QStringLiteral("--port"),
                            QLatin1String(BridgeRig::Id)}
        + arguments;
    }

    void start(const QStringList &arguments) { process_.start(qEnvironmentVariable("RVC_CTL"), arguments); }
    // Runs to its end, the event loop running; the exit code, or -1 for
    // a crash or a hang.
    int run(const QStringList &arguments)
    {
        start(arguments);
        if (!QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, Patience))
            return -1;
        return exitCode();
    }
    int exitCode() const
    {
        return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit
            ? process_.exitCode()
            : -1;
    }
    QString errors() { return err_ += QString::fromUtf8(process_.readAllStandardError()); }
    QProcess &process() { return process_; }

private:
    QProcess process_;
    QString err_;
};

QJsonObject settingsIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonValue session(BridgeRig &rig)
{
    return rig.probe().state(QLatin1String(BridgeRig::Id)).value(QLatin1String("session"));
}

// A session held by rvc-ctl for as long as a slow sensor test runs.
// A session asked for by hand, as a client that then says nothing more
// would.
void grantBareSession(BridgeRig &rig, const QString &token)
{
    // The probe has no user name.
    const QString base = rig.topic(QStringLiteral("session/-/"));
    rig.probe().publish(base + QStringLiteral("open"),
                        SessionMessages::request({token, {QStringLiteral("attic-pc"), QStringLiteral("rvc-config")}}));
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().last(base + token + QStringLiteral("/reply")),
                              QByteArray(R"({"granted":true})"), Patience);
}

void holdWithSensorTest(BridgeRig &rig, Ctl &holder)
{
    holder.start(Ctl::through(rig, {QStringLiteral("sensortest")}));
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isObject(), Patience);
}

} // namespace

class TestMqttSession : public QObject
{
    Q_OBJECT
private slots:
    void settingsSaveEqualsTheLocalOne();
    void settingsLoadWritesAndReadsBack();
    void layoutCommandsWaitButTheEmergencyStopGoes();
    void secondSessionIsRefusedWithTheHolderNamed();
    void killedClientFreesTheRvc();
    void silentClientIsGivenUp();
    void brokerLostMidSession();
    void floodingClientIsEnded_data();
    void floodingClientIsEnded();
    void refusalsAreToldApart_data();
    void refusalsAreToldApart();
    void sessionTopicsObeyTheAccessRules_data();
    void sessionTopicsObeyTheAccessRules();
};

void TestMqttSession::settingsSaveEqualsTheLocalOne()
{
    BridgeRig rig;
    const QStringList blocks {QStringLiteral("--block-a"), QStringLiteral("20,90,5,24,3,30,4,2"),
                              QStringLiteral("--block-b"), QStringLiteral("1,2,3,4,5")};
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    RIG_STEP(rig.startSimulator(blocks));
    QTemporaryDir folder;
    const QString local = folder.filePath(QStringLiteral("local.json"));
    const QString remote = folder.filePath(QStringLiteral("remote.json"));
    Ctl direct;
    QCOMPARE(direct.run({QStringLiteral("--port"), QStringLiteral("RVC-simulator"), QStringLiteral("settings"),
                         QStringLiteral("save"), local}),
             0);

    RIG_STEP(rig.startBridge());
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().last(rig.topic(QStringLiteral("status"))), QByteArray("online"), Patience);
    Ctl through;
    QCOMPARE(through.run(Ctl::through(rig, {QStringLiteral("settings"), QStringLiteral("save"), remote})), 0);

    QJsonObject expected = settingsIn(local);
    QJsonObject saved = settingsIn(remote);
    QVERIFY(!expected.isEmpty());
    expected.remove(QLatin1String("time"));
    saved.remove(QLatin1String("time"));
    QCOMPARE(saved, expected);
    // The line is the bridge's again: it greets the RVC once the session
    // has said goodbye, and the state shows no holder.
    QTRY_VERIFY_WITH_TIMEOUT(rig.simulator().loggedDatagrams().lastIndexOf(Greeting)
                                 > rig.simulator().loggedDatagrams().lastIndexOf(line(Protocol::CmdVerbreken)),
                             Patience);
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isNull(), Patience);
}

void TestMqttSession::settingsLoadWritesAndReadsBack()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tt1.json"));
    Ctl save;
    QCOMPARE(save.run(Ctl::through(rig, {QStringLiteral("settings"), QStringLiteral("save"), path})), 0);
    QJsonObject file = settingsIn(path);
    QJsonObject settings = file.value(QLatin1String("settings")).toObject();
    QJsonObject pwm = settings.value(QLatin1String("PWM")).toObject();
    const int wire = pwm.value(QLatin1String("wire")).toInt() == 3 ? 5 : 3;
    pwm.insert(QLatin1String("wire"), wire);
    settings.insert(QLatin1String("PWM"), pwm);
    file.insert(QLatin1String("settings"), settings);
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QJsonDocument(file).toJson());
    out.close();

    Ctl load;
    QCOMPARE(load.run(Ctl::through(rig, {QStringLiteral("settings"), QStringLiteral("load"), path})), 0);
    QVERIFY2(rig.simulator().loggedDatagrams().filter(QStringLiteral("C1 33 08")).size() == 1,
             qPrintable(rig.simulator().loggedDatagrams().join(QLatin1Char('\n'))));
    const QString again = folder.filePath(QStringLiteral("again.json"));
    Ctl reread;
    QCOMPARE(reread.run(Ctl::through(rig, {QStringLiteral("settings"), QStringLiteral("save"), again})), 0);
    QCOMPARE(settingsIn(again)
                 .value(QLatin1String("settings"))
                 .toObject()
                 .value(QLatin1String("PWM"))
                 .toObject()
                 .value(QLatin1String("wire"))
                 .toInt(),
             wire);
}

void TestMqttSession::layoutCommandsWaitButTheEmergencyStopGoes()
{
    BridgeRig rig;
    // Slow steps, so the session's turn is still under way below.
    RIG_STEP(rig.startAll({QStringLiteral("--step-ms"), QStringLiteral("150")}));
    Ctl holder;
    holder.start(Ctl::through(rig, {QStringLiteral("turn"), QStringLiteral("40"), QStringLiteral("--wait")}));
    QTRY_VERIFY_WITH_TIMEOUT(rig.probe().state(QLatin1String(BridgeRig::Id)).value(QLatin1String("moving")).toBool(),
                             Patience);
    const QJsonObject holderSaid = session(rig).toObject();
    QCOMPARE(holderSaid.value(QLatin1String("host")).toString(), QSysInfo::machineHostName());
    QCOMPARE(holderSaid.value(QLatin1String("program")).toString(), QStringLiteral("rvc-ctl"));

    MqttProbe &probe = rig.probe();
    const qsizetype before = probe.messages().size();
    probe.publish(QStringLiteral("track/turnout/tt1-7"), "THROWN");
    probe.publish(rig.topic(QStringLiteral("set/position")), "12");
    QTRY_COMPARE_WITH_TIMEOUT(probe.payloadsSince(before, rig.topic(QStringLiteral("error"))).size(), 2, Patience);
    for (const QByteArray &error : probe.payloadsSince(before, rig.topic(QStringLiteral("error"))))
        QCOMPARE(QJsonDocument::fromJson(error).object().value(QLatin1String("error")).toString(),
                 QStringLiteral("held by a configuration session from %1").arg(QSysInfo::machineHostName()));
    // The turnout layout software threw is set back to the truth.
    QTRY_COMPARE_WITH_TIMEOUT(probe.last(QStringLiteral("track/turnout/tt1-7")), QByteArray("CLOSED"), Patience);
    QVERIFY(!rig.commandsOnLine().contains(line(Protocol::CmdDraaiNaar, {Protocol::DirectionRight, 7, 0})));

    probe.publish(rig.topic(QStringLiteral("set/emergency")), {});
    QTRY_VERIFY_WITH_TIMEOUT(rig.commandsOnLine().contains(line(Protocol::CmdStop, {Protocol::StopEmergency})),
                             Patience);
    QTRY_VERIFY_WITH_TIMEOUT(rig.probe().state(QLatin1String(BridgeRig::Id)).value(QLatin1String("emergency")).toBool(),
                             Patience);
    // rvc-ctl followed its turn to where the stop caught it, and tells it
    // stands short of its target: no answer of the bridge's confused it.
    QTRY_VERIFY_WITH_TIMEOUT(holder.process().state() == QProcess::NotRunning, Patience);
    QCOMPARE(holder.exitCode(), 1);
    QVERIFY2(!holder.errors().contains(QLatin1String("no answer")), qPrintable(holder.errors()));
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isNull(), Patience);
}

void TestMqttSession::secondSessionIsRefusedWithTheHolderNamed()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll({QStringLiteral("--step-ms"), QStringLiteral("100")}));
    Ctl holder;
    RIG_STEP(holdWithSensorTest(rig, holder));
    Ctl second;
    QCOMPARE(second.run(Ctl::through(rig, {QStringLiteral("status")})), 4);
    QVERIFY2(second.errors().contains(
                 QStringLiteral("held by a configuration session from %1 (rvc-ctl)").arg(QSysInfo::machineHostName())),
             qPrintable(second.errors()));
    // The holder is not disturbed: its test goes round to the end.
    QTRY_VERIFY_WITH_TIMEOUT(holder.process().state() == QProcess::NotRunning, Patience);
    QCOMPARE(holder.exitCode(), 0);
}

void TestMqttSession::killedClientFreesTheRvc()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll({QStringLiteral("--step-ms"), QStringLiteral("200")}));
    Ctl holder;
    RIG_STEP(holdWithSensorTest(rig, holder));
    const qsizetype greetingsBefore = rig.simulator().loggedDatagrams().count(Greeting);
    QElapsedTimer sinceKill;
    holder.process().kill();
    sinceKill.start();
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isNull(), Patience);
    QVERIFY2(sinceKill.elapsed() < FreedWithinMs, qPrintable(QString::number(sinceKill.elapsed())));
    // The bridge greets the RVC again and serves the layout once more.
    QTRY_VERIFY_WITH_TIMEOUT(rig.simulator().loggedDatagrams().count(Greeting) > greetingsBefore, Patience);
    rig.probe().publish(rig.topic(QStringLiteral("set/position")), "3");
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().state(QLatin1String(BridgeRig::Id)).value(QLatin1String("target")).toInt(), 3,
                              Patience);
    Ctl next;
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().state(QLatin1String(BridgeRig::Id)).value(QLatin1String("aligned")).toBool(),
                              true, Patience);
    QCOMPARE(next.run(Ctl::through(rig, {QStringLiteral("status")})), 0);
}

void TestMqttSession::silentClientIsGivenUp()
{
    // A client whose computer is switched off: its connection stays open
    // at the broker for a while, but nothing comes from it any more.
    BridgeRig rig;
    RIG_STEP(rig.startAll());
    const QString token = SessionMessages::newToken();
    const QString base = rig.topic(QStringLiteral("session/-/"));
    RIG_STEP(grantBareSession(rig, token));
    QCOMPARE(session(rig).toObject().value(QLatin1String("host")).toString(), QStringLiteral("attic-pc"));
    QElapsedTimer granted;
    granted.start();
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isNull(), Patience);
    QVERIFY2(granted.elapsed() < FreedWithinMs, qPrintable(QString::number(granted.elapsed())));
    // Its silence ended it, and the client would hear why.
    QCOMPARE(rig.probe().last(base + token + QStringLiteral("/reply")),
             QByteArray(R"({"ended":"rvc-mqtt heard nothing from the client for 3 s"})"));
    // While it lasted, the bridge said it was there.
    QVERIFY(rig.probe().payloadsSince(0, base + token + QStringLiteral("/from-rvc")).contains(QByteArray()));
}

void TestMqttSession::floodingClientIsEnded_data()
{
    QTest::addColumn<QList<int>>("messages");

    // Sizes of the messages sent at once, in bytes of status requests.
    QTest::newRow("one message too long to read") << QList<int> {1100};
    QTest::newRow("more than the line carries in a second") << QList<int> {1000, 1000};
}

void TestMqttSession::floodingClientIsEnded()
{
    QFETCH(QList<int>, messages);

    BridgeRig rig;
    RIG_STEP(rig.startAll());
    const QString token = SessionMessages::newToken();
    const QString base = rig.topic(QStringLiteral("session/-/"));
    RIG_STEP(grantBareSession(rig, token));
    const QByteArray status = Datagram::frame(Protocol::CmdStatusVragen);
    for (const int size : messages)
        rig.probe().publish(base + token + QStringLiteral("/to-rvc"), status.repeated(size / status.size()));
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isNull(), Patience);
    const QJsonObject told
        = QJsonDocument::fromJson(rig.probe().last(base + token + QStringLiteral("/reply"))).object();
    QVERIFY2(told.value(QLatin1String("ended")).toString().contains(QLatin1String("more than")),
             rig.probe().last(base + token + QStringLiteral("/reply")).constData());
    // The layout's commands go again.
    rig.probe().publish(rig.topic(QStringLiteral("set/position")), "7");
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().state(BridgeRig::Id).value(QLatin1String("position")).toInt(), 7, Patience);
}

void TestMqttSession::brokerLostMidSession()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll({QStringLiteral("--step-ms"), QStringLiteral("200")}));
    Ctl holder;
    RIG_STEP(holdWithSensorTest(rig, holder));
    const qsizetype greetingsBefore = rig.simulator().loggedDatagrams().count(Greeting);
    rig.broker().stop();
    // The client sees the port go, as a pulled adapter.
    QTRY_VERIFY_WITH_TIMEOUT(holder.process().state() == QProcess::NotRunning, Patience);
    QCOMPARE(holder.exitCode(), 6);
    QVERIFY2(holder.errors().contains(QLatin1String("went away")), qPrintable(holder.errors()));
    // The bridge takes the line back at once and goes on without a broker.
    QTRY_VERIFY_WITH_TIMEOUT(rig.simulator().loggedDatagrams().count(Greeting) > greetingsBefore, Patience);
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().last(rig.topic(QStringLiteral("status"))), QByteArray("online"), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isNull() && !rig.probe().state(QLatin1String(BridgeRig::Id)).isEmpty(),
                             Patience);
    Ctl next;
    QCOMPARE(next.run(Ctl::through(rig, {QStringLiteral("status")})), 0);
}

void TestMqttSession::refusalsAreToldApart_data()
{
    QTest::addColumn<QString>("turntable");
    QTest::addColumn<QString>("rvcPort");
    QTest::addColumn<bool>("brokerUp");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("no broker there") << "tt1"
                                     << "RVC-simulator" << false << 6 << "cannot reach the broker";
    QTest::newRow("no bridge serves it") << "tt9"
                                         << "RVC-simulator" << true << 3 << "no rvc-mqtt serves tt9";
    QTest::newRow("its RVC not online") << "tt1"
                                        << "/dev/no-such-rvc" << true << 3 << "not online";
}

void TestMqttSession::refusalsAreToldApart()
{
    QFETCH(QString, turntable);
    QFETCH(QString, rvcPort);
    QFETCH(bool, brokerUp);
    QFETCH(int, exitCode);
    QFETCH(QString, mentions);

    BridgeRig rig;
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    RIG_STEP(rig.startSimulator());
    RIG_STEP(rig.startBridge({QStringLiteral("--turntable"), QStringLiteral("tt1=") + rvcPort}));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.probe().last(rig.topic(QStringLiteral("status"))).isEmpty(), Patience);
    if (!brokerUp)
        rig.broker().stop();
    Ctl ctl;
    QCOMPARE(ctl.run({QStringLiteral("--broker"), rig.broker().address(), QStringLiteral("--port"), turntable,
                      QStringLiteral("status")}),
             exitCode);
    QVERIFY2(ctl.errors().contains(mentions), qPrintable(ctl.errors()));
}

void TestMqttSession::sessionTopicsObeyTheAccessRules_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("configuration user") << "config" << 0;
    QTest::newRow("driver") << "driver" << 5;
}

void TestMqttSession::sessionTopicsObeyTheAccessRules()
{
    QFETCH(QString, user);
    QFETCH(int, exitCode);

    // The README's access rules for the bridge, those who drive and those
    // who configure.
    LayoutAccess access;
    RIG_STEP(access.write());

    BridgeRig rig;
    rig.broker().addConfig(access.brokerConfig());
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    RIG_STEP(rig.startSimulator());
    RIG_STEP(rig.startBridge({QStringLiteral("--username"), QStringLiteral("rvc-mqtt"),
                              QStringLiteral("--password-file"), access.passwordFile(QStringLiteral("rvc-mqtt"))}));
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().last(rig.topic(QStringLiteral("status"))), QByteArray("online"), Patience);

    Ctl ctl;
    QCOMPARE(ctl.run(Ctl::through(rig,
                                  {QStringLiteral("--username"), user, QStringLiteral("--password-file"),
                                   access.passwordFile(user), QStringLiteral("status")})),
             exitCode);
    if (exitCode != 0)
        QVERIFY2(ctl.errors().contains(QLatin1String("does not let this user")), qPrintable(ctl.errors()));
    // Nobody got the line who may not have it.
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isNull(), Patience);
}

QTEST_GUILESS_MAIN(TestMqttSession)
#include "tst_mqtt_session.moc"
