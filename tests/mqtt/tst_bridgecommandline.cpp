// rvc-mqtt's command line and config file: what they set, and which wins.
#include <mqtt/BridgeCommandLine.h>

#include <QTemporaryDir>
#include <QTest>

class TestBridgeCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void broker_data();
    void broker();
    void configFileAndCommandLine();
    void configFileFaults_data();
    void configFileFaults();
    void passwordComesFromItsFile();

private:
    QString write(const QString &name, const QByteArray &text);
    QTemporaryDir folder_;
};

QString TestBridgeCommandLine::write(const QString &name, const QByteArray &text)
{
    const QString path = folder_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(text);
    return path;
}

void TestBridgeCommandLine::broker_data()
{
    QTest::addColumn<QString>("broker");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("host only") << "layout.local"
                               << "layout.local" << 1883;
    QTest::newRow("host and port") << "192.168.1.5:1884"
                                   << "192.168.1.5" << 1884;
    QTest::newRow("IPv6 with port") << "[::1]:1885"
                                    << "::1" << 1885;
    QTest::newRow("port out of range") << "host:70000"
                                       << "" << 0;
    QTest::newRow("empty port") << "host:"
                                << "" << 0;
}

void TestBridgeCommandLine::broker()
{
    QFETCH(QString, broker);
    QFETCH(QString, host);
    QFETCH(int, port);
    const auto result = BridgeCommandLine::parse({"rvc-mqtt", "--broker", broker, "--turntable", "tt1=/dev/ttyUSB0"});
    if (host.isEmpty()) {
        QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Error);
        return;
    }
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Run);
    QCOMPARE(result.options.host, host);
    QCOMPARE(result.options.port, port);
}

void TestBridgeCommandLine::configFileAndCommandLine()
{
    const QString config = write(QStringLiteral("bridge.conf"),
                                 "# the layout's turntables\n"
                                 "broker = layout.local:1884\n"
                                 "turntable north=ttyUSB0\n"
                                 "channel trains/\n"
                                 "\n"
                                 "root layout\n"
                                 "timeout 3\n");
    const auto result = BridgeCommandLine::parse(
        {"rvc-mqtt", "--config", config, "--turntable", "south=/dev/ttyACM0", "--root", "turntables"});
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Run);
    const BridgeOptions &options = result.options;
    QCOMPARE(options.host, QStringLiteral("layout.local"));
    QCOMPARE(options.port, 1884);
    QCOMPARE(options.channel, QStringLiteral("trains/"));
    // The command line wins over the file.
    QCOMPARE(options.root, QStringLiteral("turntables"));
    QCOMPARE(options.timeoutMs(), 3000);
    QCOMPARE(options.turntables.size(), 2);
    QCOMPARE(options.turntables.at(0).id, QStringLiteral("north"));
    QCOMPARE(options.turntables.at(0).port, QStringLiteral("ttyUSB0"));
    QCOMPARE(options.turntables.at(1).id, QStringLiteral("south"));
    QVERIFY(options.clientId.startsWith(QLatin1String("rvc-mqtt-")));
}

void TestBridgeCommandLine::configFileFaults_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown key") << QByteArray("broker h\nspeed 3\nturntable a=b\n") << ":2: unknown setting 'speed'";
    QTest::newRow("password in the file") << QByteArray("broker h\npassword secret\n") << "unknown setting 'password'";
    QTest::newRow("key without value") << QByteArray("broker\n") << "unknown setting";
    QTest::newRow("a config naming another") << QByteArray("config other.conf\n") << "unknown setting 'config'";
    QTest::newRow("bad ID") << QByteArray("broker h\nturntable Big=ttyUSB0\n") << "invalid turntable ID 'Big'";
}

void TestBridgeCommandLine::configFileFaults()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString config = write(QStringLiteral("faulty.conf"), text);
    const auto result = BridgeCommandLine::parse({"rvc-mqtt", "--config", config});
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Error);
    QVERIFY2(result.text.contains(message), qPrintable(result.text));
    QVERIFY(!result.text.contains(QLatin1Char('\n')));
}

void TestBridgeCommandLine::passwordComesFromItsFile()
{
    const QString passwordFile = write(QStringLiteral("password"), "s3cret words\nsecond line\n");
    const auto result = BridgeCommandLine::parse(
        {"rvc-mqtt", "--broker", "h", "--turntable", "a=b", "--username", "layout", "--password-file", passwordFile});
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Run);
    QCOMPARE(result.options.username, QStringLiteral("layout"));
    QCOMPARE(result.options.password, QStringLiteral("s3cret words"));

    const auto alone = BridgeCommandLine::parse(
        {"rvc-mqtt", "--broker", "h", "--turntable", "a=b", "--password-file", passwordFile});
    QCOMPARE(alone.outcome, BridgeCommandLine::Outcome::Error);
}

QTEST_GUILESS_MAIN(TestBridgeCommandLine)
#include "tst_bridgecommandline.moc"
