// rvc-mqtt's link to the broker: TLS to a broker across a slow network, why
// a connection or a subscription fails told once while the bridge keeps
// trying, publications too large to take left without their payload, and
// no client keeping the bridge off the broker by taking its client id.
#include "BridgeRig.h"
#include "NetworkNamespace.h"
#include "TestCertificates.h"
#include "ToolRun.h"

#include <brokerport/BrokerPort.h>
#include <fixtures/BrokerProcess.h>
#include <mqtt/MqttClient.h>
#include <tests/support/LoggedSimulator.h>
#include <tests/support/RigStep.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Far above what a loaded machine needs, so only a real hang fails.
constexpr int Patience = 30000;
// Below the keep-alive of 30 s, after which a stuck TLS handshake is dropped
// and tried again.
constexpr int HandshakePatience = 20000;
// Enough tries to show that a failure is told once, not on each.
constexpr int Attempts = 4;
const QString BridgeUser = QStringLiteral("bridge");
const QString BridgePassword = QStringLiteral("points-and-rails");

// rvc-mqtt serving the simulator as tt1, each attempt to connect told in
// its output.
class Bridge
{
public:
    // Kills a bridge still running when the test ends, whether it passed or failed, and waits up
    // to Patience for it to exit, so no rvc-mqtt outlives the test that started it.
    ~Bridge()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(Patience);
        }
    }

    // The command is launcher, then the program, then the fixed client id and turntable, then the
    // arguments. With no launcher and arguments {--broker, H}, the command is {program,
    // --client-id, bridge-test, --turntable, tt1=RVC-simulator, --broker, H}, and its first word
    // is started with the rest. A failed QVERIFY2 here returns from start only, not from the
    // calling test.
    void start(const QStringList &arguments, const QStringList &launcher = {})
    {
        const QString program = qEnvironmentVariable("RVC_MQTT");
        QVERIFY2(QFileInfo(program).isExecutable(), "RVC_MQTT must name the built rvc-mqtt");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Turns on the debug category rvc.mqtt, so each attempt's "connecting to" line reaches the
        // output that the tests count.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("rvc.mqtt.debug=true"));
        process_.setProcessEnvironment(environment);
        // Merged channels let one readAll collect both what the bridge prints and its log lines.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList command = launcher
            + QStringList {program, QStringLiteral("--client-id"), QStringLiteral("bridge-test"),
                           QStringLiteral("--turntable"), QStringLiteral("tt1=RVC-simulator")}
            + arguments;
        process_.start(command.first(), command.mid(1));
        QVERIFY2(process_.waitForStarted(Patience), "rvc-mqtt does not start");
    }

    // readAll drains what the process has written so far, so each chunk is appended to output_.
    // Every call then returns the whole output since start, not only the newest part.
    QString output()
    {
        output_ += QString::fromUtf8(process_.readAll());
        return output_;
    }
    // Counts non-overlapping occurrences over everything read so far, so a test can poll it inside
    // QTRY until enough attempts have been logged.
    qsizetype count(const QString &text) { return output().count(text); }

private:
    QProcess process_;
    QString output_;
};

// A file of the test's own that only its owner may read.
QString writePrivate(const QTemporaryDir &folder, const QString &name, const QByteArray &text)
{
    // Returns an empty path if the file cannot be opened or is only partly written. A caller that
    // puts the path into a command line then passes an empty argument.
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return {};
    // Read and write for the owner only, set after the text is in place.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// A password file of mosquitto's own, with the bridge's user in it.
QString passwordFile(const QTemporaryDir &folder)
{
    // -c makes the file anew and -b takes the password from the command line. Whatever the tool
    // prints is discarded, and an empty path means it failed.
    const QString path = folder.filePath(QStringLiteral("passwords"));
    QString output;
    if (!runTool({QStringLiteral("mosquitto_passwd"), QStringLiteral("-c"), QStringLiteral("-b"), path, BridgeUser,
                  BridgePassword},
                 &output))
        return {};
    return path;
}

// Beside the libraries of the machine's architecture.
QString dynamicSecurityPlugin()
{
    // Looks in each folder directly under /usr/lib in the order entryList gives, then in /usr/lib
    // itself through the "." added last. The first file found wins. cleanPath turns
    // /usr/lib/./name into /usr/lib/name, and an empty string means the plugin was found nowhere.
    const QString name = QStringLiteral("mosquitto_dynamic_security.so");
    const QDir libraries(QStringLiteral("/usr/lib"));
    const QStringList folders = libraries.entryList(QDir::Dirs | QDir::NoDotAndDotDot) << QStringLiteral(".");
    for (const QString &folder : folders) {
        const QString path = QDir(libraries.filePath(folder)).filePath(name);
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    }
    return {};
}

// Access control that refuses subscriptions: the bridge's user may publish
// anything but subscribe only to its own topics. mosquitto's acl_file
// grants every subscription and only holds back what it delivers, so
// this takes its dynamic security plugin.
QString subscriptionControlConfig(const QTemporaryDir &folder, QString *why, const char *subscribable = "rvc/#")
{
    // init writes a fresh access file with BridgeUser as its one client and a role of its own. On
    // failure the tool's output becomes the reason in *why.
    const QString path = folder.filePath(QStringLiteral("access.json"));
    QString output;
    if (!runTool({QStringLiteral("mosquitto_ctrl"), QStringLiteral("dynsec"), QStringLiteral("init"), path, BridgeUser,
                  BridgePassword},
                 &output)) {
        *why = QStringLiteral("mosquitto_ctrl cannot make the access file: ") + output;
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        *why = file.errorString();
        return {};
    }
    // Takes the first role in the file init made as the bridge user's, and replaces its acls
    // wholesale.
    QJsonObject access = QJsonDocument::fromJson(file.readAll()).object();
    // Each entry allows one kind of access on one topic pattern. Anything not allowed is refused
    // by the plugin.
    const auto acl = [](const char *type, const char *topic) {
        return QJsonObject {{QStringLiteral("acltype"), QLatin1String(type)},
                            {QStringLiteral("topic"), QLatin1String(topic)},
                            {QStringLiteral("allow"), true}};
    };
    QJsonArray roles = access.value(QStringLiteral("roles")).toArray();
    QJsonObject role = roles.first().toObject();
    // The user may send and receive on every topic, but may subscribe only where subscribable
    // matches. With "rvc/+/status", rvc/tt1/status is allowed while rvc/tt1/state or track/# is
    // refused.
    role.insert(QStringLiteral("acls"),
                QJsonArray {acl("publishClientSend", "#"), acl("publishClientReceive", "#"),
                            acl("subscribePattern", subscribable)});
    roles.replace(0, role);
    access.insert(QStringLiteral("roles"), roles);
    // Truncating before writing replaces the JSON that was read, rather than appending the new
    // document after it.
    file.resize(0);
    file.write(QJsonDocument(access).toJson());
    const QString plugin = dynamicSecurityPlugin();
    if (plugin.isEmpty()) {
        *why = QStringLiteral("mosquitto's dynamic security plugin is not installed");
        return {};
    }
    // Anonymous clients are refused, so every client must log in through the plugin. An empty
    // return always comes with its reason in *why.
    return QStringLiteral("allow_anonymous false\nplugin %1\nplugin_opt_config_file %2\n").arg(plugin, path);
}

} // namespace

class TestMqttBrokerLink : public QObject
{
    Q_OBJECT
public:
    // Gone is a broker started and then stopped, so its address refuses connections. Passwords
    // needs a login from a password file. Tls listens with the test certificates. Nowhere starts
    // no broker and runs the bridge in a network namespace of its own. Q_ENUM lets it serve as a
    // QTest data column.
    enum class Broker { Gone, Passwords, Tls, Nowhere };
    Q_ENUM(Broker)

private slots:
    void tlsBrokerAcrossASlowLink();
    void failureToldOnceWhileRetrying_data();
    void failureToldOnceWhileRetrying();
    void refusedSubscriptionIsTold();
    void failureKindIsSignalled_data();
    void failureKindIsSignalled();
    void oversizedPublicationsComeWithoutPayload();
    void takenOverIdIsReplaced();
    void sessionWithoutItsAnswersIsNotAuthorised();
    void tlsWithTheSystemsCertificatesNeverFallsBackToPlain();
    void bridgeOutlastsAClientWithItsId();
};

// The broker runs behind the namespace's slowed link at its far address. The bridge and a separate
// watcher both reach it over TLS. Success is a status of online followed by a position command
// that is carried out end to end.
void TestMqttBrokerLink::tlsBrokerAcrossASlowLink()
{
    NetworkNamespace network;
    QString why;
    // Skips rather than fails where a namespace cannot be made on this machine.
    if (!network.make(&why))
        QSKIP(qPrintable(why));
    qInfo("the link to the broker: %s", qPrintable(network.slowness()));
    TestCertificates certificates;
    // The certificate is made for the far address, the very host that the bridge and the watcher
    // connect to.
    QVERIFY2(certificates.make(network.farAddress(), &why), qPrintable(why));
    BrokerProcess broker;
    broker.listenOn(network.farAddress());
    broker.launchThrough(network.launcher());
    broker.addConfig(certificates.listenerConfig());
    RIG_STEP(broker.start(Patience));
    LoggedSimulator simulator;
    // The simulator starts at position 3, so the later move to 12 is a change that can be seen.
    RIG_STEP(simulator.start(
        {QStringLiteral("--step-ms"), QStringLiteral("20"), QStringLiteral("--position"), QStringLiteral("3")},
        Patience));
    Bridge bridge;
    RIG_STEP(bridge.start(
        {QStringLiteral("--broker"), broker.address(), QStringLiteral("--cafile"), certificates.authority()}));

    MqttClient::Options options;
    options.host = network.farAddress();
    options.port = broker.port();
    options.clientId = QStringLiteral("watcher");
    options.caFile = certificates.authority();
    options.subscriptions = {QStringLiteral("rvc/tt1/#")};
    // With freshOnly off the watcher also takes messages the broker already keeps, such as a
    // status said before the watcher subscribed.
    options.freshOnly = false;
    MqttClient watcher(options);
    QHash<QString, QByteArray> heard;
    connect(&watcher, &MqttClient::message, this,
            [&heard](const QString &topic, const QByteArray &payload, bool) { heard.insert(topic, payload); });
    QVERIFY2(watcher.start(&why), qPrintable(why));
    // Waits HandshakePatience rather than Patience, so a handshake stuck past the keep-alive fails
    // the test instead of being retried.
    QTRY_VERIFY2_WITH_TIMEOUT(heard.value(QStringLiteral("rvc/tt1/status")) == "online", qPrintable(bridge.output()),
                              HandshakePatience);

    // A missing or unparsable state gives position 0, so the comparison keeps polling until a
    // state with 12 arrives or Patience runs out.
    watcher.publish(QStringLiteral("rvc/tt1/set/position"), "12", false);
    const auto position = [&heard] {
        return QJsonDocument::fromJson(heard.value(QStringLiteral("rvc/tt1/state")))
            .object()
            .value(QStringLiteral("position"))
            .toInt();
    };
    QTRY_COMPARE_WITH_TIMEOUT(position(), 12, Patience);
}

void TestMqttBrokerLink::failureToldOnceWhileRetrying_data()
{
    QTest::addColumn<Broker>("broker");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("told");
    // BROKER, WRONG_PASSWORD, STRANGER and NO_CERTIFICATE stand for what
    // the test makes.
    const QStringList toBroker {QStringLiteral("--broker"), QStringLiteral("BROKER")};
    // Nobody listens because the broker was stopped, so the refusal comes from the operating
    // system.
    QTest::newRow("nobody listens") << Broker::Gone << toBroker
                                    << "cannot reach the broker at BROKER: Connection refused";
    QTest::newRow("wrong password") << Broker::Passwords
                                    << toBroker
            + QStringList {"--username", BridgeUser, "--password-file", "WRONG_PASSWORD"}
                                    << "the broker at BROKER refused the connection";
    QTest::newRow("certificate of a stranger")
        << Broker::Tls << toBroker + QStringList {"--cafile", "STRANGER"} << "TLS with the broker at BROKER failed";
    QTest::newRow("no certificate in the file") << Broker::Tls << toBroker + QStringList {"--cafile", "NO_CERTIFICATE"}
                                                << "TLS with the broker at BROKER failed";
    // A namespace of its own has no name server to ask.
    QTest::newRow("unknown host") << Broker::Nowhere << QStringList {"--broker", "no-such-broker.invalid"}
                                  << "cannot find the broker's host no-such-broker.invalid";
}

// Builds the broker for the row, puts real paths and addresses in place of the placeholders, and
// runs the bridge. It then checks that Attempts tries produced the row's message exactly once.
void TestMqttBrokerLink::failureToldOnceWhileRetrying()
{
    QFETCH(Broker, broker);
    QFETCH(QStringList, arguments);
    QFETCH(QString, told);
    QTemporaryDir folder;
    TestCertificates certificates;
    NetworkNamespace network;
    BrokerProcess mosquitto;
    QStringList launcher;
    QString why;
    switch (broker) {
    // Started and then stopped, so its address names a port that nothing listens on.
    case Broker::Gone:
        RIG_STEP(mosquitto.start(Patience));
        mosquitto.stop();
        break;
    case Broker::Passwords:
        mosquitto.addConfig(QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwordFile(folder)));
        RIG_STEP(mosquitto.start(Patience));
        break;
    case Broker::Tls:
        QVERIFY2(certificates.make(QStringLiteral("127.0.0.1"), &why), qPrintable(why));
        mosquitto.addConfig(certificates.listenerConfig());
        RIG_STEP(mosquitto.start(Patience));
        break;
    // No broker is started. mosquitto.address() is still used below, but the unknown-host row has
    // no BROKER placeholder in it.
    case Broker::Nowhere:
        if (!network.make(&why))
            QSKIP(qPrintable(why));
        launcher = network.launcher();
        break;
    }
    // A placeholder that is absent leaves the arguments unchanged. The files are written for every
    // row, but only the rows that name them use them.
    arguments.replaceInStrings(QStringLiteral("WRONG_PASSWORD"),
                               writePrivate(folder, QStringLiteral("wrong"), "not-the-password\n"));
    arguments.replaceInStrings(QStringLiteral("NO_CERTIFICATE"),
                               writePrivate(folder, QStringLiteral("empty.crt"), "no certificate\n"));
    arguments.replaceInStrings(QStringLiteral("STRANGER"), certificates.strangerAuthority());
    // BROKER is replaced last, after the other placeholders whose names do not contain it.
    arguments.replaceInStrings(QStringLiteral("BROKER"), mosquitto.address());
    told.replace(QLatin1String("BROKER"), mosquitto.address());

    Bridge bridge;
    RIG_STEP(bridge.start(arguments, launcher));
    // At least four "connecting to" lines prove the bridge kept retrying. Then the failure's
    // message must appear exactly once, not once for each of the four tries.
    QTRY_VERIFY2_WITH_TIMEOUT(bridge.count(QStringLiteral("connecting to")) >= Attempts, qPrintable(bridge.output()),
                              Patience);
    QVERIFY2(bridge.count(told) == 1, qPrintable(bridge.output()));
    // libmosquitto's own lines come through once each, too.
    const QStringList lines = bridge.output().split(QLatin1Char('\n')).filter(QStringLiteral("libmosquitto:"));
    // A set of the libmosquitto lines as large as their list means that no such line appeared
    // twice.
    QVERIFY2(QSet<QString>(lines.cbegin(), lines.cend()).size() == lines.size(), qPrintable(bridge.output()));
}

// The default subscribable pattern rvc/# refuses the bridge's track/turnout/tt1-stop subscription,
// which must be told exactly once. rvc/tt1/set/+ falls within rvc/#, so the output must not even
// mention it.
void TestMqttBrokerLink::refusedSubscriptionIsTold()
{
    QTemporaryDir folder;
    QString why;
    const QString accessConfig = subscriptionControlConfig(folder, &why);
    QVERIFY2(!accessConfig.isEmpty(), qPrintable(why));
    BrokerProcess broker;
    broker.addConfig(accessConfig);
    RIG_STEP(broker.start(Patience));
    // The password is written without a trailing newline.
    const QString password = writePrivate(folder, QStringLiteral("password"), BridgePassword.toUtf8());
    Bridge bridge;
    RIG_STEP(bridge.start({QStringLiteral("--broker"), broker.address(), QStringLiteral("--username"), BridgeUser,
                           QStringLiteral("--password-file"), password}));
    QTRY_VERIFY2_WITH_TIMEOUT(bridge.count(QStringLiteral("refused the subscription to track/turnout/tt1-stop")) == 1,
                              qPrintable(bridge.output()), Patience);
    QVERIFY2(!bridge.output().contains(QStringLiteral("rvc/tt1/set/+")), qPrintable(bridge.output()));
}

void TestMqttBrokerLink::failureKindIsSignalled_data()
{
    QTest::addColumn<Broker>("broker");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("subscriptionsControlled");
    QTest::addColumn<MqttClient::Failure>("failure");
    QTest::newRow("nobody listens") << Broker::Gone << QString() << QString() << false
                                    << MqttClient::Failure::Unreachable;
    QTest::newRow("wrong password") << Broker::Passwords << BridgeUser << QStringLiteral("not-the-password") << false
                                    << MqttClient::Failure::NotAuthorised;
    QTest::newRow("no user where one is needed")
        << Broker::Passwords << QString() << QString() << false << MqttClient::Failure::NotAuthorised;
    // Login succeeds here, and only the track/# subscription is refused, since the access file
    // allows only rvc/#.
    QTest::newRow("subscription refused")
        << Broker::Passwords << BridgeUser << BridgePassword << true << MqttClient::Failure::NotAuthorised;
}

void TestMqttBrokerLink::failureKindIsSignalled()
{
    QFETCH(Broker, broker);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, subscriptionsControlled);
    QFETCH(MqttClient::Failure, failure);
    QTemporaryDir folder;
    BrokerProcess mosquitto;
    QString why;
    // The access config already refuses anonymous clients and holds the user, so the password file
    // is added only when subscriptions are not controlled.
    if (subscriptionsControlled) {
        const QString accessConfig = subscriptionControlConfig(folder, &why);
        QVERIFY2(!accessConfig.isEmpty(), qPrintable(why));
        mosquitto.addConfig(accessConfig);
    } else if (broker == Broker::Passwords) {
        mosquitto.addConfig(QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwordFile(folder)));
    }
    RIG_STEP(mosquitto.start(Patience));
    if (broker == Broker::Gone)
        mosquitto.stop();

    MqttClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = mosquitto.port();
    options.clientId = QStringLiteral("told");
    options.username = user;
    options.password = password;
    // track/# lies outside rvc/#, so a broker with controlled subscriptions refuses it after a
    // successful login.
    options.subscriptions = {QStringLiteral("track/#")};
    MqttClient client(options);
    QSignalSpy failed(&client, &MqttClient::failed);
    QVERIFY2(client.start(&why), qPrintable(why));
    // Told on every attempt, not once: whoever shows it shows the present.
    QTRY_VERIFY_WITH_TIMEOUT(failed.size() >= (subscriptionsControlled ? 1 : 2), Patience);
    for (const QList<QVariant> &told : std::as_const(failed))
        QCOMPARE(told.first().value<MqttClient::Failure>(), failure);
}

// Limit is 1024 bytes. A kept payload of 4096 must come as oversized, with its topic, size and
// retained flag, while one of exactly 1024 comes whole. A fresh payload of 1025 is then oversized
// too, so a payload equal to the limit passes and one a byte larger does not.
void TestMqttBrokerLink::oversizedPublicationsComeWithoutPayload()
{
    BrokerProcess broker;
    RIG_STEP(broker.start(Patience));
    QTemporaryDir folder;
    constexpr qsizetype Limit = 1024;
    // mosquitto_pub publishes at QoS 1 and ends once the broker has it.
    const auto publish = [&](const QString &topic, qsizetype size, bool retain) {
        // The same file is rewritten for each publication, since writePrivate truncates it, and is
        // handed to mosquitto_pub with -f.
        const QString payload = writePrivate(folder, QStringLiteral("payload"), QByteArray(size, 'x'));
        QStringList command {QStringLiteral("mosquitto_pub"),
                             QStringLiteral("-p"),
                             QString::number(broker.port()),
                             QStringLiteral("-q"),
                             QStringLiteral("1"),
                             QStringLiteral("-t"),
                             topic,
                             QStringLiteral("-f"),
                             payload};
        if (retain)
            command << QStringLiteral("-r");
        QString output;
        // A failing QVERIFY2 returns from the lambda only, not from the test.
        QVERIFY2(runTool(command, &output), qPrintable(output));
    };
    RIG_STEP(publish(QStringLiteral("big/kept"), 4 * Limit, true));
    RIG_STEP(publish(QStringLiteral("big/fits"), Limit, true));

    MqttClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = broker.port();
    options.clientId = QStringLiteral("limited");
    options.subscriptions = {QStringLiteral("big/#")};
    options.freshOnly = false;
    options.maxPayload = Limit;
    MqttClient client(options);
    QSignalSpy oversized(&client, &MqttClient::oversized);
    QSignalSpy messages(&client, &MqttClient::message);
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    // Both kept messages are awaited together, as the broker may deliver them in either order.
    QTRY_VERIFY_WITH_TIMEOUT(oversized.size() == 1 && messages.size() == 1, Patience);
    QCOMPARE(oversized.first(), (QVariantList {QStringLiteral("big/kept"), 4 * Limit, true}));
    QCOMPARE(messages.first().at(0).toString(), QStringLiteral("big/fits"));
    QCOMPARE(messages.first().at(1).toByteArray().size(), Limit);

    // The kept messages came, so the subscription stands for new ones.
    RIG_STEP(publish(QStringLiteral("big/new"), Limit + 1, false));
    QTRY_COMPARE_WITH_TIMEOUT(oversized.size(), 2, Patience);
    QCOMPARE(oversized.last(), (QVariantList {QStringLiteral("big/new"), Limit + 1, false}));
    // The 1025-byte publication added no message, so messages still holds only big/fits.
    QCOMPARE(messages.size(), 1);
}

// The owner's id is generated from a prefix. An intruder then connects with that same id. The
// owner must be told it was taken over, come back under a new id, and from then on neither client
// throws the other off.
void TestMqttBrokerLink::takenOverIdIsReplaced()
{
    BrokerProcess broker;
    RIG_STEP(broker.start(Patience));
    MqttClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = broker.port();
    options.clientIdPrefix = QStringLiteral("owner-");
    options.logged = false;
    MqttClient owner(options);
    QSignalSpy ownerConnected(&owner, &MqttClient::connected);
    QSignalSpy takenOver(&owner, &MqttClient::takenOver);
    QString error;
    QVERIFY2(owner.start(&error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(ownerConnected.size(), 1, Patience);
    const QString first = owner.clientId();
    // "owner-" is 6 characters, so more than 14 generated characters must follow it.
    QVERIFY2(first.startsWith(QLatin1String("owner-")) && first.size() > 20, qPrintable(first));

    // Someone who has learnt the id connects with it, and stays.
    options.clientId = first;
    MqttClient intruder(options);
    QSignalSpy intruderConnected(&intruder, &MqttClient::connected);
    QSignalSpy intruderLost(&intruder, &MqttClient::disconnected);
    QVERIFY2(intruder.start(&error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(takenOver.size(), 1, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(ownerConnected.size(), 2, Patience);
    // After reconnecting, the owner no longer uses the id the intruder took.
    QVERIFY(owner.clientId() != first);
    // Both stand: neither throws the other off again.
    QTRY_VERIFY_WITH_TIMEOUT(intruderConnected.size() == 1 && owner.isConnected(), Patience);
    // qWaitFor is true if the condition holds within 3000 ms. Negated, the test passes only if 3 s
    // go by without the intruder losing its connection and without a second takeover.
    QVERIFY(!QTest::qWaitFor([&] { return !intruderLost.isEmpty() || takenOver.size() > 1; }, 3000));
}

// Finds the bridge's id in the broker log and checks that no payload the probe heard contains it.
// A client then takes that id. The bridge must say so once, come back online, and still carry out
// commands while the intruder stays connected.
void TestMqttBrokerLink::bridgeOutlastsAClientWithItsId()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll());
    // The id is in no topic; the broker's own log has it.
    static const QRegularExpression bridgeId(QStringLiteral(" as (rvc-mqtt-tt1-[0-9a-f]+) "));
    QString id;
    // The assignment inside the condition leaves id holding the match from the last poll, which is
    // the one that ended the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!(id = bridgeId.match(rig.broker().output()).captured(1)).isEmpty(), Patience);
    QVERIFY2(!rig.probe().messages().isEmpty(), "the probe heard nothing");
    for (const MqttProbe::Message &message : rig.probe().messages())
        QVERIFY2(!message.payload.contains(id.toUtf8()), qPrintable(message.topic));

    MqttClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = rig.broker().port();
    options.clientId = id;
    options.logged = false;
    MqttClient intruder(options);
    QSignalSpy intruderLost(&intruder, &MqttClient::disconnected);
    // Only messages heard after this index count, so an online status said before the intruder
    // connected cannot pass the wait below.
    const qsizetype beforeIntruder = rig.probe().messages().size();
    QString error;
    QVERIFY2(intruder.start(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(rig.bridgeOutput().contains(QLatin1String("took its place")), Patience);
    // It says so before it subscribes again; once it has said its status
    // again it hears commands, as the broker takes one client's packets in
    // order and the bridge subscribes before it speaks.
    QTRY_VERIFY_WITH_TIMEOUT(
        rig.probe().payloadsSince(beforeIntruder, rig.topic(QStringLiteral("status"))).contains("online"), Patience);
    // Back under an id of its own, serving the layout while the intruder
    // stays connected.
    const qsizetype heard = rig.probe().messages().size();
    // The command is answered only if the bridge, now under its new id, has subscribed again.
    rig.probe().publish(rig.topic(QStringLiteral("set/position")), "5");
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe().state(QLatin1String(BridgeRig::Id)).value(QLatin1String("position")).toInt(),
                              5, Patience);
    QVERIFY(rig.probe().messages().size() > heard);
    QVERIFY(intruder.isConnected());
    QVERIFY(intruderLost.isEmpty());
    // Exactly one "took its place" line shows the bridge was pushed off once and not again.
    QCOMPARE(rig.bridgeOutput().count(QLatin1String("took its place")), 1);
}

// subscribable is narrowed to rvc/+/status, so every subscription the port needs besides the
// status is refused.
void TestMqttBrokerLink::sessionWithoutItsAnswersIsNotAuthorised()
{
    // The user may ask, and follow the turntable's status, but the broker
    // refuses it the session's answers: told as a refusal, not as a bridge
    // that never answered.
    QTemporaryDir folder;
    QString why;
    const QString accessConfig = subscriptionControlConfig(folder, &why, "rvc/+/status");
    QVERIFY2(!accessConfig.isEmpty(), qPrintable(why));
    BrokerProcess broker;
    broker.addConfig(accessConfig);
    RIG_STEP(broker.start(Patience));

    BrokerPort::Settings settings;
    settings.broker = {QStringLiteral("127.0.0.1"), broker.port()};
    settings.username = BridgeUser;
    settings.password = BridgePassword;
    settings.program = QStringLiteral("rvc-ctl");
    settings.clientHost = QStringLiteral("study-pc");
    BrokerPort port(settings);
    std::optional<PortOpenFailure> failure;
    connect(&port, &SerialPortService::openFailed, this, [&failure](const PortOpenFailure &why) { failure = why; });
    // open succeeds at once. The refusal arrives later through openFailed, which the lambda above
    // stores.
    QVERIFY(port.open(QStringLiteral("broker:tt1")));
    QTRY_VERIFY_WITH_TIMEOUT(failure.has_value(), Patience);
    // The refused subscription must surface as NotAuthorised, with text saying the user is not
    // allowed, rather than as a timeout.
    QCOMPARE(failure->kind, PortOpenFailure::Kind::NotAuthorised);
    QVERIFY2(failure->systemText.contains(QLatin1String("does not let this user")), qPrintable(failure->systemText));
}

void TestMqttBrokerLink::tlsWithTheSystemsCertificatesNeverFallsBackToPlain()
{
    // A broker that speaks no TLS, and one whose certificate no authority
    // the system trusts has signed.
    TestCertificates certificates;
    QString why;
    QVERIFY2(certificates.make(QStringLiteral("127.0.0.1"), &why), qPrintable(why));
    BrokerProcess plain;
    RIG_STEP(plain.start(Patience));
    BrokerProcess ownAuthority;
    ownAuthority.addConfig(certificates.listenerConfig());
    RIG_STEP(ownAuthority.start(Patience));

    // Each pass builds its own client with TLS on and no caFile, and destroys it before the next
    // pass. For both brokers, failure must come and connected must never be signalled.
    for (const BrokerProcess *broker : {&plain, &ownAuthority}) {
        MqttClient::Options options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = broker->port();
        options.tls = true;
        options.logged = false;
        MqttClient client(options);
        QSignalSpy failed(&client, &MqttClient::failed);
        QSignalSpy connected(&client, &MqttClient::connected);
        QVERIFY2(client.start(&why), qPrintable(why));
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), Patience);
        QVERIFY(connected.isEmpty());
        // A broker that speaks no TLS may close the socket before the
        // handshake can fail; one that does is refused for its certificate.
        if (broker == &plain)
            continue;
        // The own-authority broker completes enough of the handshake for its certificate to be
        // refused, so the failure kind must be Tls, and the text shown must say so.
        QCOMPARE(failed.first().first().value<MqttClient::Failure>(), MqttClient::Failure::Tls);
        QVERIFY2(client.lastFailure().contains(QLatin1String("TLS")), qPrintable(client.lastFailure()));
    }
}

// A QCoreApplication without a GUI is enough. Its event loop is what lets the QTRY waits see
// signals and process output.
QTEST_GUILESS_MAIN(TestMqttBrokerLink)
#include "tst_mqtt_brokerlink.moc"
