// rvc-mqtt's command line and config file: what they set, and which wins.
#include <bridge/BridgeCommandLine.h>
#include <mqtt/BrokerAddress.h>

#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each private slot as a test function, and a slot ending in _data fills the rows for
// the slot of the same name. The QTemporaryDir member is made with the object and removed with its
// contents when the object goes, so every file that write() puts there lasts for all the tests.
class TestBridgeCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void broker_data();
    void broker();
    // Gives this test the same rows as broker(), so the command line and BrokerAddress::parse are
    // held to one list of accepted and refused broker texts.
    void brokerAddressReadsBackItsText_data() { broker_data(); }
    void brokerAddressReadsBackItsText();
    void refusedValues_data();
    void refusedValues();
    void topicPrefixes_data();
    void topicPrefixes();
    void configFileAndCommandLine();
    void discoverySettings_data();
    void discoverySettings();
    void configFileFaults_data();
    void configFileFaults();
    void passwordComesFromItsFile();
    void passwordFileOpenToOthersIsTakenWithAWarning();
    void clientIdIsLeftToTheClientUnlessGiven();

private:
    // Returns the path written to, or an empty string if the file cannot be opened for writing;
    // callers pass the result on unchecked.
    QString write(const QString &name, const QByteArray &text);
    // Shared by every test: a name written twice, such as the one config file each data row uses,
    // replaces the earlier file.
    QTemporaryDir folder_;
};

QString TestBridgeCommandLine::write(const QString &name, const QByteArray &text)
{
    const QString path = folder_.filePath(name);
    QFile file(path);
    // Truncate matters when a name is reused across rows: without it, writing "broker\n" over an
    // earlier, longer faulty.conf would leave that file's tail behind for the parser to read.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // The QFile closes when it goes out of scope at return, so the text is on disk before any
    // parse call reads the path.
    file.write(text);
    return path;
}

// An empty host column marks a text that must be refused, and its port column is then ignored.
// Where no port is written, 1883 is expected. An IPv6 address needs brackets only when a port
// follows; a bare one, zone "%eth0" included, is kept whole as the host.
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
    // 70000 is above 65535, the largest value a 16-bit port can hold, so the whole address is
    // refused rather than cut down.
    QTest::newRow("port out of range") << "host:70000"
                                       << "" << 0;
    // A colon with nothing after it is an error, not a request for the default port.
    QTest::newRow("empty port") << "host:"
                                << "" << 0;
    QTest::newRow("IPv6 alone") << "fe80::1%eth0"
                                << "fe80::1%eth0" << 1883;
    // A single final dot, the form of a fully qualified name, is allowed, unlike the empty label
    // between two dots two rows down.
    QTest::newRow("name with a final dot") << "layout.local."
                                           << "layout.local." << 1883;
    QTest::newRow("space in the name") << "layout local"
                                       << "" << 0;
    QTest::newRow("stray character") << "layout.local;"
                                     << "" << 0;
    QTest::newRow("empty label") << "layout..local"
                                 << "" << 0;
    QTest::newRow("hyphen at a label's end") << "layout-.local"
                                             << "" << 0;
    // The last octet, 300, is out of range for IPv4, and the text is not taken as a host name
    // either.
    QTest::newRow("no IPv4 address") << "192.168.1.300"
                                     << "" << 0;
    QTest::newRow("no IPv6 address") << "[::g1]:1883"
                                     << "" << 0;
    // Brackets hold only IPv6 literals; a name inside them is refused even with a valid port.
    QTest::newRow("name in brackets") << "[layout]:1883"
                                      << "" << 0;
}

void TestBridgeCommandLine::broker()
{
    QFETCH(QString, broker);
    QFETCH(QString, host);
    QFETCH(int, port);
    // The turntable argument is the same in every row, so the broker text is the only thing that
    // varies. The list starts with the program name, as argv does.
    const auto result = BridgeCommandLine::parse({"rvc-mqtt", "--broker", broker, "--turntable", "tt1=/dev/ttyUSB0"});
    // For a refused row only the outcome is checked: result.options holds nothing worth comparing.
    if (host.isEmpty()) {
        QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Error);
        return;
    }
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Run);
    QCOMPARE(result.options.host, host);
    QCOMPARE(result.options.port, port);
}

// What a program shows of an address, or keeps in its settings, is read
// back as the same address.
void TestBridgeCommandLine::brokerAddressReadsBackItsText()
{
    QFETCH(QString, broker);
    QFETCH(QString, host);
    QFETCH(int, port);
    const std::optional<BrokerAddress> address = BrokerAddress::parse(broker);
    // The address parser must fail on exactly the rows the command line refuses.
    QCOMPARE(address.has_value(), !host.isEmpty());
    if (!address)
        return;
    // BrokerAddress is built from host and port and compared field by field, so "[::1]:1885" must
    // come out as host "::1" without its brackets.
    QCOMPARE(*address, (BrokerAddress {host, port}));
    // The two sides are compared as optionals, so a failed second parse also fails the check. This
    // makes text() give back a form that parse accepts, with brackets restored for an IPv6 host
    // and the same port.
    QCOMPARE(BrokerAddress::parse(address->text(), 1), address);
}

// Each value is a text that a floating-point parse can accept but that names no finite time:
// "1e999" overflows a double to infinity. Every one must be refused, with an error naming
// --timeout.
void TestBridgeCommandLine::refusedValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    for (const char *seconds : {"nan", "NaN", "inf", "-inf", "1e999"})
        QTest::addRow("timeout %s", seconds) << QStringList {"--timeout", seconds} << "for --timeout";
}

void TestBridgeCommandLine::refusedValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const auto result
        = BridgeCommandLine::parse(QStringList {"rvc-mqtt", "--broker", "h", "--turntable", "a=b"} + arguments);
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Error);
    // QVERIFY2 prints the actual error text when it lacks the expected words.
    QVERIFY2(result.text.contains(message), qPrintable(result.text));
}

// The three options follow different rules. --channel may be empty and must end in a slash, with a
// leading slash optional: "/trains/" and "trains/" pass, "trains" fails. --root and
// --discovery-prefix must not be empty and may have several levels. A root may not start or end
// with a slash or have an empty level. All three refuse the wildcards + and # and a leading $,
// which marks the broker's own topics.
void TestBridgeCommandLine::topicPrefixes_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("channel empty") << "--channel"
                                   << "" << true;
    QTest::newRow("channel of older set-ups") << "--channel"
                                              << "/trains/" << true;
    QTest::newRow("channel without a leading slash") << "--channel"
                                                     << "trains/" << true;
    QTest::newRow("channel without its slash") << "--channel"
                                               << "trains" << false;
    QTest::newRow("channel of the broker's own") << "--channel"
                                                 << "$SYS/" << false;
    QTest::newRow("channel with a wildcard") << "--channel"
                                             << "trains/+/" << false;
    QTest::newRow("root of two levels") << "--root"
                                        << "layout/turntables" << true;
    QTest::newRow("root empty") << "--root"
                                << "" << false;
    QTest::newRow("root of the broker's own") << "--root"
                                              << "$rvc" << false;
    QTest::newRow("root ending in a slash") << "--root"
                                            << "rvc/" << false;
    QTest::newRow("root starting with a slash") << "--root"
                                                << "/rvc" << false;
    QTest::newRow("root with an empty level") << "--root"
                                              << "layout//rvc" << false;
    QTest::newRow("root with a wildcard") << "--root"
                                          << "rvc/#" << false;
    QTest::newRow("root with a plus") << "--root"
                                      << "r+c" << false;
    // The NUL is put in with arg() because a string literal would end at it, giving "r" instead of
    // a three-character root.
    QTest::newRow("root with NUL") << "--root" << QStringLiteral("r%1c").arg(QChar(0)) << false;
    QTest::newRow("discovery prefix of two levels") << "--discovery-prefix"
                                                    << "layout/homeassistant" << true;
    QTest::newRow("discovery prefix empty") << "--discovery-prefix"
                                            << "" << false;
    QTest::newRow("discovery prefix with a wildcard") << "--discovery-prefix"
                                                      << "homeassistant/#" << false;
    QTest::newRow("discovery prefix of the broker's own") << "--discovery-prefix"
                                                          << "$SYS" << false;
}

void TestBridgeCommandLine::topicPrefixes()
{
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    const auto result = BridgeCommandLine::parse({"rvc-mqtt", "--broker", "h", "--turntable", "a=b", option, value});
    QCOMPARE(result.outcome, taken ? BridgeCommandLine::Outcome::Run : BridgeCommandLine::Outcome::Error);
    // A refused value must be reported under its option's name, such as "--root".
    if (!taken)
        QVERIFY2(result.text.contains(option), qPrintable(result.text));
}

// The file below covers its syntax: "key = value" or "key value", # comments, blank lines, and
// trailing spaces and tabs. "client-id depot#2" must keep "#2", while "   # the club's broker" is
// dropped: going by the asserts, a # starts a comment only when whitespace comes before it.
void TestBridgeCommandLine::configFileAndCommandLine()
{
    const QString config = write(QStringLiteral("bridge.conf"),
                                 "# the layout's turntables\n"
                                 "broker = layout.local:1884   # the club's broker\n"
                                 "turntable north=ttyUSB0\t\n"
                                 "channel /trains/ \n"
                                 "\n"
                                 "root layout\n"
                                 "client-id depot#2\n"
                                 "timeout 3\t# seconds\n");
    const auto result = BridgeCommandLine::parse(
        {"rvc-mqtt", "--config", config, "--turntable", "south=/dev/ttyACM0", "--root", "turntables"});
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Run);
    const BridgeOptions &options = result.options;
    // "layout.local:1884" from the file is split into host and port exactly as --broker would
    // split it.
    QCOMPARE(options.host, QStringLiteral("layout.local"));
    QCOMPARE(options.port, 1884);
    QCOMPARE(options.channel, QStringLiteral("/trains/"));
    QCOMPARE(options.clientId, QStringLiteral("depot#2"));
    // The command line wins over the file.
    QCOMPARE(options.root, QStringLiteral("turntables"));
    // "timeout 3" is in seconds and timeoutMs() gives 3 × 1000 = 3000.
    QCOMPARE(options.timeoutMs(), 3000);
    // Turntables accumulate rather than override: the file's "north" comes first and the command
    // line's "south" second.
    QCOMPARE(options.turntables.size(), 2);
    QCOMPARE(options.turntables.at(0).id, QStringLiteral("north"));
    // The port is kept as written, "ttyUSB0", with no device folder added.
    QCOMPARE(options.turntables.at(0).port, QStringLiteral("ttyUSB0"));
    QCOMPARE(options.turntables.at(1).id, QStringLiteral("south"));
}

// The file column is appended to a config that already names a broker and a turntable; an empty
// QByteArray adds nothing. When discovery is off, the prefix keeps its default.
void TestBridgeCommandLine::discoverySettings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("discovery");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("on by default") << QByteArray() << QStringList() << true << "homeassistant";
    QTest::newRow("prefix from the file")
        << QByteArray("discovery-prefix layout/ha\n") << QStringList() << true << "layout/ha";
    QTest::newRow("the command line's prefix wins")
        << QByteArray("discovery-prefix layout/ha\n") << QStringList {"--discovery-prefix", "hass"} << true << "hass";
    // A switch stands alone on its line, and a comment after it is allowed; compare the fault
    // below where a switch is given a value.
    QTest::newRow("off in the file") << QByteArray("no-discovery   # no Home Assistant here\n") << QStringList()
                                     << false << "homeassistant";
    QTest::newRow("off on the command line")
        << QByteArray() << QStringList {"--no-discovery"} << false << "homeassistant";
}

void TestBridgeCommandLine::discoverySettings()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, arguments);
    QFETCH(bool, discovery);
    QFETCH(QString, prefix);
    // The base lines use the "key value" form with no equals sign.
    const QString config = write(QStringLiteral("discovery.conf"), "broker h\nturntable a=b\n" + file);
    const auto result = BridgeCommandLine::parse(QStringList {"rvc-mqtt", "--config", config} + arguments);
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Run);
    QCOMPARE(result.options.discovery, discovery);
    QCOMPARE(result.options.discoveryPrefix, prefix);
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
    QTest::newRow("a switch with a value")
        << QByteArray("broker h\nno-discovery yes\n") << ":2: 'no-discovery' takes no value";
}

void TestBridgeCommandLine::configFileFaults()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString config = write(QStringLiteral("faulty.conf"), text);
    // Only --config is given, so every setting and every fault comes from the file.
    const auto result = BridgeCommandLine::parse({"rvc-mqtt", "--config", config});
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Error);
    QVERIFY2(result.text.contains(message), qPrintable(result.text));
    // The error must fit on one line, even though it reports on a multi-line file.
    QVERIFY(!result.text.contains(QLatin1Char('\n')));
}

// Only the first line of the password file is the password: its inner space is kept, and the
// newline and "second line" are dropped.
void TestBridgeCommandLine::passwordComesFromItsFile()
{
    const QString passwordFile = write(QStringLiteral("password"), "s3cret words\nsecond line\n");
    // Owner-only read and write, so no warning is expected; compare the next test.
    QVERIFY(QFile::setPermissions(passwordFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const auto result = BridgeCommandLine::parse(
        {"rvc-mqtt", "--broker", "h", "--turntable", "a=b", "--username", "layout", "--password-file", passwordFile});
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Run);
    QCOMPARE(result.options.username, QStringLiteral("layout"));
    QCOMPARE(result.options.password, QStringLiteral("s3cret words"));
    QCOMPARE(result.warnings, QStringList());

    const auto alone = BridgeCommandLine::parse(
        {"rvc-mqtt", "--broker", "h", "--turntable", "a=b", "--password-file", passwordFile});
    // A password file without --username is an error.
    QCOMPARE(alone.outcome, BridgeCommandLine::Outcome::Error);
}

// A password file that group and others can read is still used, but it yields exactly one warning,
// and that warning names the file's path.
void TestBridgeCommandLine::passwordFileOpenToOthersIsTakenWithAWarning()
{
    const QString passwordFile = write(QStringLiteral("shared-password"), "s3cret\n");
    // The test fails here if the permissions cannot be set, so no later check runs against a file
    // with unknown rights.
    QVERIFY(QFile::setPermissions(passwordFile,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther));
    const auto result = BridgeCommandLine::parse(
        {"rvc-mqtt", "--broker", "h", "--turntable", "a=b", "--username", "layout", "--password-file", passwordFile});
    QCOMPARE(result.outcome, BridgeCommandLine::Outcome::Run);
    QCOMPARE(result.options.password, QStringLiteral("s3cret"));
    QCOMPARE(result.warnings.size(), 1);
    QVERIFY2(result.warnings.first().contains(passwordFile), qPrintable(result.warnings.first()));
}

// Without --client-id the options leave clientId empty. machineTag is always filled in, and it
// must not contain the host name.
void TestBridgeCommandLine::clientIdIsLeftToTheClientUnlessGiven()
{
    const QStringList arguments {"rvc-mqtt", "--broker", "h", "--turntable", "a=b"};
    const BridgeOptions options = BridgeCommandLine::parse(arguments).options;
    // Made by the broker client, random: a stranger cannot guess it.
    QVERIFY(options.clientId.isEmpty());
    // What names the devices stays, and shows neither the host nor the id.
    QVERIFY(!options.machineTag.isEmpty());
    QVERIFY(!options.machineTag.contains(QSysInfo::machineHostName()));
    // Parsing the same arguments again gives the same machineTag, so it stays stable across calls.
    QCOMPARE(BridgeCommandLine::parse(arguments).options.machineTag, options.machineTag);
    // An explicit --client-id is taken as given.
    QCOMPARE(BridgeCommandLine::parse(arguments + QStringList {"--client-id", "depot"}).options.clientId,
             QStringLiteral("depot"));
}

QTEST_GUILESS_MAIN(TestBridgeCommandLine)
#include "tst_bridgecommandline.moc"
