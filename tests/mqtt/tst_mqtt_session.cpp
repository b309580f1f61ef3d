// A configuration session through rvc-mqtt, between a real broker, the
// simulator and rvc-ctl as a user runs them: settings saved and loaded
// through the bridge as on the port itself, one session at a time with
// the holder named, layout commands refused but the emergency stop, and
// the RVC back with the bridge, greeted again, whenever the client says
// goodbye, is killed, falls silent or loses the broker; the session
// topics obey the broker's access rules, over TLS as in plain, and the
// layout's operator alone ends another's session.
#include "BridgeRig.h"
#include "LayoutAccess.h"
#include "TestCertificates.h"
#include "ToolRun.h"

#include <link/Datagram.h>
#include <link/Protocol.h>
#include <mqtt/MqttClient.h>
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
    void setEnvironment(const QString &name, const QString &value)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(name, value);
        process_.setProcessEnvironment(environment);
    }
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
    QString output() { return out_ += QString::fromUtf8(process_.readAllStandardOutput()); }
    QProcess &process() { return process_; }

private:
    QProcess process_;
    QString err_;
    QString out_;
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

void holdWithSensorTest(BridgeRig &rig, Ctl &holder, const QStringList &user = {})
{
    holder.start(Ctl::through(rig, user + QStringList {QStringLiteral("sensortest")}));
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isObject(), Patience);
}

// The example access rules on the rig's broker, and rvc-mqtt on it as
// their bridge user.
void startWithLayoutAccess(BridgeRig &rig, LayoutAccess &access, const QStringList &simulatorArguments = {})
{
    RIG_STEP(access.write());
    rig.broker().addConfig(access.brokerConfig());
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    RIG_STEP(rig.startSimulator(simulatorArguments));
    RIG_STEP(rig.startBridge({QStringLiteral("--username"), QStringLiteral("rvc-mqtt"),
                              QStringLiteral("--password-file"), access.passwordFile(QStringLiteral("rvc-mqtt"))}));
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().last(rig.topic(QStringLiteral("status"))), QByteArray("online"), Patience);
}

QStringList asUser(const LayoutAccess &access, const QString &user)
{
    return {QStringLiteral("--username"), user, QStringLiteral("--password-file"), access.passwordFile(user)};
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
    void turntableIsNeverALocalPort();
    void sessionOverTls_data();
    void sessionOverTls();
    void operatorAloneEndsASession_data();
    void operatorAloneEndsASession();
    void sessionIsItsUsersAndTokens();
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
    // And the layout has its turntable back.
    rig.probe().publish(rig.topic(QStringLiteral("set/position")), "7");
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().state(BridgeRig::Id).value(QLatin1String("position")).toInt(), 7, Patience);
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
    QTest::newRow("any other named user") << "alice" << 0;
    QTest::newRow("driver") << "driver" << 5;
    QTest::newRow("layout software") << "jmri" << 5;
}

void TestMqttSession::sessionTopicsObeyTheAccessRules()
{
    QFETCH(QString, user);
    QFETCH(int, exitCode);

    // The README's access rules for the bridge, those who drive and those
    // who configure.
    LayoutAccess access;
    BridgeRig rig;
    RIG_STEP(startWithLayoutAccess(rig, access));

    Ctl ctl;
    QCOMPARE(ctl.run(Ctl::through(rig, asUser(access, user) << QStringLiteral("status"))), exitCode);
    if (exitCode != 0)
        QVERIFY2(ctl.errors().contains(QLatin1String("does not let this user")), qPrintable(ctl.errors()));
    // Nobody got the line who may not have it.
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isNull(), Patience);
}

void TestMqttSession::turntableIsNeverALocalPort()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll({QStringLiteral("--position"), QStringLiteral("17")}));
    // A port of this computer under the turntable's name: rvc-ctl's own
    // simulated RVC, standing elsewhere.
    Ctl ctl;
    ctl.setEnvironment(QStringLiteral("RVC_SIMULATOR_OPTIONS"),
                       QStringLiteral("--name %1 --position 5").arg(QLatin1String(BridgeRig::Id)));
    QCOMPARE(ctl.run(Ctl::through(rig, {QStringLiteral("status")})), 0);
    QVERIFY2(ctl.output().contains(QLatin1String("position: 17")), qPrintable(ctl.output()));
}

void TestMqttSession::sessionOverTls_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("the broker's own authority") << true << 0;
    QTest::newRow("a stranger's authority") << false << 6;
}

void TestMqttSession::sessionOverTls()
{
    QFETCH(bool, trusted);
    QFETCH(int, exitCode);

    TestCertificates certificates;
    QString why;
    QVERIFY2(certificates.make(QStringLiteral("127.0.0.1"), &why), qPrintable(why));
    BridgeRig rig;
    rig.broker().addConfig(certificates.listenerConfig());
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startSimulator());
    RIG_STEP(rig.startBridge({QStringLiteral("--cafile"), certificates.authority()}));
    // The rig's probe talks plain MQTT: a watcher of the test's own trusts
    // the broker's authority.
    MqttClient::Options watching;
    watching.host = QStringLiteral("127.0.0.1");
    watching.port = rig.broker().port();
    watching.caFile = certificates.authority();
    watching.subscriptions = {rig.topic(QStringLiteral("status"))};
    watching.freshOnly = false;
    watching.logged = false;
    MqttClient watcher(watching);
    QByteArray status;
    connect(&watcher, &MqttClient::message, this,
            [&status](const QString &, const QByteArray &payload, bool) { status = payload; });
    QVERIFY2(watcher.start(&why), qPrintable(why));
    QTRY_COMPARE_WITH_TIMEOUT(status, QByteArray("online"), Patience);

    Ctl ctl;
    const QString authority = trusted ? certificates.authority() : certificates.strangerAuthority();
    QCOMPARE(ctl.run(Ctl::through(rig, {QStringLiteral("--cafile"), authority, QStringLiteral("status")})), exitCode);
    if (trusted)
        QVERIFY2(ctl.output().contains(QLatin1String("position: ")), qPrintable(ctl.output()));
    else
        QVERIFY2(ctl.errors().contains(QStringLiteral("TLS with the broker at %1 failed").arg(rig.broker().address())),
                 qPrintable(ctl.errors()));
}

void TestMqttSession::operatorAloneEndsASession_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");

    const QString ended = QStringLiteral("tt1: the configuration session from %1 (rvc-ctl) has ended")
                              .arg(SessionMessages::cleanName(QSysInfo::machineHostName()));
    const QString refused = QStringLiteral("does not let this user end sessions on tt1");
    QTest::newRow("the operator") << "operator" << true << 0 << ended;
    QTest::newRow("the operator, nothing held") << "operator" << false << 0 << "tt1: no configuration session held it";
    QTest::newRow("another configuration user") << "alice" << true << 5 << refused;
    QTest::newRow("a driver") << "driver" << true << 5 << refused;
}

void TestMqttSession::operatorAloneEndsASession()
{
    QFETCH(QString, user);
    QFETCH(bool, held);
    QFETCH(int, exitCode);
    QFETCH(QString, told);

    LayoutAccess access;
    BridgeRig rig;
    // Slow steps, so the holder's sensor test is still going round below.
    RIG_STEP(startWithLayoutAccess(rig, access, {QStringLiteral("--step-ms"), QStringLiteral("200")}));
    Ctl holder;
    if (held)
        RIG_STEP(holdWithSensorTest(rig, holder, asUser(access, QStringLiteral("config"))));

    Ctl ender;
    QCOMPARE(ender.run(QStringList {QStringLiteral("--broker"), rig.broker().address()} + asUser(access, user)
                       + QStringList {QStringLiteral("end-session"), QLatin1String(BridgeRig::Id)}),
             exitCode);
    const QString said = exitCode == 0 ? ender.output() : ender.errors();
    QVERIFY2(said.contains(told), qPrintable(said + ender.errors()));
    if (!held)
        return;
    if (exitCode != 0) {
        QVERIFY(session(rig).isObject());
        return;
    }
    // The holder sees its port go, as a pulled adapter, and the layout has
    // the RVC back.
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isNull(), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(holder.process().state() == QProcess::NotRunning, Patience);
    QCOMPARE(holder.exitCode(), 6);
    QVERIFY2(holder.errors().contains(QLatin1String("went away: rvc-mqtt ended the configuration session: the "
                                                    "layout's operator ended the configuration session")),
             qPrintable(holder.errors()));
}

void TestMqttSession::sessionIsItsUsersAndTokens()
{
    // On a broker without access rules, where only the bridge tells one
    // session from another.
    BridgeRig rig;
    RIG_STEP(rig.startAll());
    const QString token = SessionMessages::newToken();
    const QString base = rig.topic(QStringLiteral("session/"));
    RIG_STEP(grantBareSession(rig, token));
    const QString reply = base + QStringLiteral("-/") + token + QStringLiteral("/reply");
    // The bridge takes messages in order: once an older client's request
    // is answered, everything published before it has been taken.
    const auto taken = [&rig, &base] {
        const QString older = SessionMessages::newToken();
        rig.probe().publish(base + QStringLiteral("open"),
                            SessionMessages::request({older, {QStringLiteral("old-pc"), QStringLiteral("rvc-ctl")}}));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.probe().last(base + older + QStringLiteral("/reply")).isEmpty(), Patience);
        const QJsonObject refused
            = QJsonDocument::fromJson(rig.probe().last(base + older + QStringLiteral("/reply"))).object();
        QCOMPARE(refused.value(QLatin1String("granted")), QJsonValue(false));
        QVERIFY2(refused.value(QLatin1String("error")).toString().contains(QLatin1String("newer RVC-Config")),
                 qPrintable(refused.value(QLatin1String("error")).toString()));
    };

    // The same request again is answered once.
    rig.probe().publish(base + QStringLiteral("-/open"),
                        SessionMessages::request({token, {QStringLiteral("attic-pc"), QStringLiteral("rvc-config")}}));
    RIG_STEP(taken());
    QCOMPARE(rig.probe().payloadsSince(0, reply).size(), 1);
    // A goodbye under another user's name, with the right token, is not
    // the holder's.
    rig.probe().publish(base + QStringLiteral("mallory/") + token + QStringLiteral("/close"), "bye");
    RIG_STEP(taken());
    QVERIFY(session(rig).isObject());
    // The holder's own goodbye is.
    rig.probe().publish(base + QStringLiteral("-/") + token + QStringLiteral("/close"), "bye");
    QTRY_VERIFY_WITH_TIMEOUT(session(rig).isNull(), Patience);
}

QTEST_GUILESS_MAIN(TestMqttSession)
#include "tst_mqtt_session.moc"
