/*
 * Tests the settings file kept by Preferences and the sub-window position from Placement. Values
 * go in through save or saveTo, then come back as raw bytes from the file and through loadFrom or
 * parse. Every unusable value must fall back to the plain start: language 1, row -1, no port and
 * the default broker. initTestCase switches QStandardPaths to test mode so these runs write into
 * throw-away folders. Only the first test switches it off, briefly, to check the real location.
 */
#include <app/Placement.h>
#include <app/Preferences.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Lets QTest::addColumn and QFETCH carry BrokerSettings through the QVariant-based data table.
Q_DECLARE_METATYPE(BrokerSettings)

class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    // Runs before any test slot, so every Preferences::filePath and save after this lands in the
    // test folders and not in the user's real file.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void fileLiesInTheUsersApplicationDataFolder();
    void writesCompactJsonWithExactlyTwoMembers_data();
    void writesCompactJsonWithExactlyTwoMembers();
    void replacesBrokenFileWhole();
    void failedWriteIsSilent();
    void readsBackWhatItWrote_data();
    void readsBackWhatItWrote();
    void unusableValuesGiveThePlainStart_data();
    void unusableValuesGiveThePlainStart();
    void unreadableFileGivesThePlainStart();
    void brokerReadsBackWithoutPassword_data();
    void brokerReadsBackWithoutPassword();
    void brokenBrokerEntryIsLeftOut_data();
    void brokenBrokerEntryIsLeftOut();
    void placement_data();
    void placement();
};

void TestPreferences::fileLiesInTheUsersApplicationDataFolder()
{
    // The folder a user finds and backs up: %APPDATA% on Windows, not the
    // local application data. The run's user folders are throw-away ones,
    // so this once the real ones are asked for.
    const bool windows = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
    // Uses the Windows roaming folder, or XDG_DATA_HOME elsewhere.
    QString expected = QDir::fromNativeSeparators(qEnvironmentVariable(windows ? "APPDATA" : "XDG_DATA_HOME"));
    // An unset XDG_DATA_HOME stands for ~/.local/share under the XDG rules, so the expectation
    // follows that fallback.
    if (expected.isEmpty() && !windows)
        expected = QDir::homePath() + QStringLiteral("/.local/share");
    // Without this guard, an unset APPDATA would compare against a path with an empty front and
    // fail for an unclear reason.
    QVERIFY(!expected.isEmpty());
    // With an organization name set, the exact comparison below also shows that the name does not
    // become a folder in the path.
    QCoreApplication::setOrganizationName(QStringLiteral("Railvox"));
    // Test mode is off only around this one call and is restored before the comparison, because a
    // failing QCOMPARE returns and would leave later tests writing into the real folders.
    QStandardPaths::setTestModeEnabled(false);
    const QString path = Preferences::filePath();
    QStandardPaths::setTestModeEnabled(true);
    // Clears the name again so later tests see the application exactly as before.
    QCoreApplication::setOrganizationName(QString());
    QCOMPARE(path, expected + QStringLiteral("/RVC-Config/RVC-Config.json"));
}

void TestPreferences::writesCompactJsonWithExactlyTwoMembers_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("taal");
    QTest::addColumn<QByteArray>("json");
    // The expected bytes are compact, with the members in key order. A row of -1 is still written
    // as a member.
    QTest::newRow("english, no port") << -1 << 3 << QByteArray(R"({"Laatste com poort":-1,"Taal":3})");
    QTest::newRow("dutch, second port") << 1 << 1 << QByteArray(R"({"Laatste com poort":1,"Taal":1})");
}

void TestPreferences::writesCompactJsonWithExactlyTwoMembers()
{
    QFETCH(int, row);
    QFETCH(int, taal);
    QFETCH(QByteArray, json);
    // Removing the file first means the read below can only see what this save wrote, not the
    // previous data row.
    QFile::remove(Preferences::filePath());
    // Even in test mode the path ends in the same folder and file name as the real one.
    QVERIFY(Preferences::filePath().endsWith(QLatin1String("/RVC-Config/RVC-Config.json")));
    QVERIFY(Preferences::save(row, taal));
    QFile file(Preferences::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), json);
}

void TestPreferences::replacesBrokenFileWhole()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("RVC-Config"));
    // The folder does not exist yet, so this first save must create it.
    QVERIFY(Preferences::saveTo(folder, 0, 1));
    QFile broken(folder + QStringLiteral("/RVC-Config.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{ \"other\": [1, 2, garbage ...");
    broken.close();
    // A second save over unparsable content succeeds and does not try to keep or merge the old
    // members.
    QVERIFY(Preferences::saveTo(folder, 2, 2));
    QVERIFY(broken.open(QIODevice::ReadOnly));
    // Exact bytes show that nothing of the broken text survives.
    QCOMPARE(broken.readAll(), QByteArray(R"({"Laatste com poort":2,"Taal":2})"));
}

void TestPreferences::failedWriteIsSilent()
{
    QTemporaryDir dir;
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(dir.filePath(QStringLiteral("RVC-Config")));
    // An empty file now takes the folder's name, so no folder can be made there.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Failure is only a false return. The test expects no other effect.
    QVERIFY(!Preferences::saveTo(blocker.fileName(), 0, 1));
    // An empty folder name also fails instead of writing somewhere relative.
    QVERIFY(!Preferences::saveTo(QString(), 0, 1));
}

void TestPreferences::readsBackWhatItWrote_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("taal");
    QTest::addColumn<bool>("withPort");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("French, no port") << -1 << 4 << false << QByteArray(R"({"Laatste com poort":-1,"Taal":4})");
    // With a port, four port members join the two base members in key order. The entry's first
    // field, ttyUSB0, is not among them.
    QTest::newRow("German, USB adapter")
        << 1 << 2 << true
        << QByteArray(R"({"Laatste com poort":1,"Poort fabrikant-id":"0403","Poort locatie":"/dev/ttyUSB0",)"
                      R"("Poort product-id":"6001","Poort serienummer":"A9","Taal":2})");
}

void TestPreferences::readsBackWhatItWrote()
{
    QFETCH(int, row);
    QFETCH(int, taal);
    QFETCH(bool, withPort);
    QFETCH(QByteArray, json);
    QTemporaryDir dir;
    const PortEntry usb {QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("0403"),
                         QStringLiteral("6001"), QStringLiteral("A9")};
    // The port is optional: std::nullopt writes only the row and the language.
    QVERIFY(Preferences::saveTo(dir.path(), row, taal, withPort ? std::optional(usb) : std::nullopt));
    QFile file(dir.filePath(QStringLiteral("RVC-Config.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), json);

    const Preferences::Stored stored = Preferences::loadFrom(dir.path());
    QCOMPARE(stored.taal, taal);
    QCOMPARE(stored.port.row, row);
    // knowsPort is true only when the port members were written and read back.
    QCOMPARE(stored.port.knowsPort(), withPort);
    if (withPort)
        QCOMPARE(stored.port.port.serialNumber, usb.serialNumber);
}

void TestPreferences::unusableValuesGiveThePlainStart_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("taal");
    QTest::addColumn<int>("row");
    // Every row here expects language 1 and row -1 unless a valid language survives. A port is
    // never known in these rows.
    QTest::newRow("empty") << QByteArray() << 1 << -1;
    QTest::newRow("not JSON") << QByteArray("Taal: 3") << 1 << -1;
    QTest::newRow("cut short") << QByteArray(R"({"Laatste com poort":1,"Taal":3)") << 1 << -1;
    QTest::newRow("an array") << QByteArray("[1, 3]") << 1 << -1;
    QTest::newRow("a number") << QByteArray("3") << 1 << -1;
    QTest::newRow("texts for numbers") << QByteArray(R"({"Laatste com poort":"1","Taal":"3"})") << 1 << -1;
    QTest::newRow("null and true") << QByteArray(R"({"Laatste com poort":null,"Taal":true})") << 1 << -1;
    // Languages 0, 5 and 2.5 are refused, while 1 to 4 come back elsewhere, so only whole numbers
    // from 1 to 4 count.
    QTest::newRow("language 0") << QByteArray(R"({"Taal":0})") << 1 << -1;
    QTest::newRow("language 5") << QByteArray(R"({"Taal":5})") << 1 << -1;
    QTest::newRow("language 2.5") << QByteArray(R"({"Taal":2.5})") << 1 << -1;
    QTest::newRow("huge numbers") << QByteArray(R"({"Laatste com poort":1e300,"Taal":-1e300})") << 1 << -1;
    // Each member is judged on its own: the bad row falls back to -1 while language 3 is kept.
    QTest::newRow("row below -1") << QByteArray(R"({"Laatste com poort":-2,"Taal":3})") << 3 << -1;
    QTest::newRow("good language, bad row") << QByteArray(R"({"Laatste com poort":[1],"Taal":2})") << 2 << -1;
    // A port location that is not text drops the row too, even though row 1 alone would be valid.
    QTest::newRow("port named by a number")
        << QByteArray(R"({"Laatste com poort":1,"Poort locatie":7,"Taal":3})") << 3 << -1;
    // Member names match case-sensitively, so "taal" and "Language" are ignored.
    QTest::newRow("other members only") << QByteArray(R"({"taal":3,"Language":3})") << 1 << -1;
}

void TestPreferences::unusableValuesGiveThePlainStart()
{
    QFETCH(QByteArray, json);
    QFETCH(int, taal);
    QFETCH(int, row);
    // parse works on bytes directly, so these cases need no file.
    const Preferences::Stored stored = Preferences::parse(json);
    QCOMPARE(stored.taal, taal);
    QCOMPARE(stored.port.row, row);
    QVERIFY(!stored.port.knowsPort());
}

void TestPreferences::unreadableFileGivesThePlainStart()
{
    QTemporaryDir dir;
    // Missing.
    QCOMPARE(Preferences::loadFrom(dir.path()).taal, 1);
    // An empty folder name reads as a missing file, not as the current directory.
    QCOMPARE(Preferences::loadFrom(QString()).taal, 1);
    // A folder where the file should be.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("RVC-Config.json")));
    QCOMPARE(Preferences::loadFrom(dir.path()).taal, 1);
    // The folder has to go before a file of the same name can be written.
    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("RVC-Config.json")));
    // Far larger than any file this program writes, though it starts well.
    QFile huge(dir.filePath(QStringLiteral("RVC-Config.json")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // The content is valid JSON with good values, yet over 8 MiB it still gives the plain start,
    // so size alone rules the file out.
    huge.write(R"({"Laatste com poort":0,"Taal":3,"x":")" + QByteArray(8 * 1024 * 1024, ' ') + R"("})");
    huge.close();
    const Preferences::Stored stored = Preferences::loadFrom(dir.path());
    QCOMPARE(stored.taal, 1);
    QCOMPARE(stored.port.row, -1);
}

void TestPreferences::brokerReadsBackWithoutPassword_data()
{
    QTest::addColumn<BrokerSettings>("broker");
    QTest::addColumn<QByteArray>("json");
    BrokerSettings plain;
    plain.host = QStringLiteral("layout.local");
    plain.port = 1884;
    plain.user = QStringLiteral("config");
    plain.root = QStringLiteral("club/rvc");
    // The members of before stay as they were, beside those of the broker.
    QTest::newRow("plain") << plain
                           << QByteArray(
                                  R"({"Broker gebruiker":"config","Broker host":"layout.local",)"
                                  R"("Broker poort":1884,"Broker root":"club/rvc","Laatste com poort":-1,"Taal":3})");
    BrokerSettings tls = plain;
    tls.port = 8883;
    tls.tls = true;
    tls.caFile = QStringLiteral("/etc/rvc/layout-ca.crt");
    tls.certFile = QStringLiteral("/home/desk/desk.crt");
    tls.keyFile = QStringLiteral("/home/desk/desk.key");
    // TLS on adds the TLS flag and the three file paths, each in key order among the rest.
    QTest::newRow("TLS with a client certificate")
        << tls
        << QByteArray(R"({"Broker CA-bestand":"/etc/rvc/layout-ca.crt","Broker TLS":true,)"
                      R"("Broker certificaat":"/home/desk/desk.crt","Broker gebruiker":"config",)"
                      R"("Broker host":"layout.local","Broker poort":8883,"Broker root":"club/rvc",)"
                      R"("Broker sleutel":"/home/desk/desk.key","Laatste com poort":-1,"Taal":3})");
    // Kept for when TLS is ticked again.
    BrokerSettings filesKept = tls;
    // Turning TLS off keeps the CA file in the file, since a non-empty path is written whatever
    // the TLS flag says.
    filesKept.tls = false;
    filesKept.port = 1883;
    filesKept.certFile.clear();
    filesKept.keyFile.clear();
    QTest::newRow("TLS off, its CA file kept")
        << filesKept
        << QByteArray(R"({"Broker CA-bestand":"/etc/rvc/layout-ca.crt","Broker gebruiker":"config",)"
                      R"("Broker host":"layout.local","Broker poort":1883,"Broker root":"club/rvc",)"
                      R"("Laatste com poort":-1,"Taal":3})");
}

void TestPreferences::brokerReadsBackWithoutPassword()
{
    QFETCH(BrokerSettings, broker);
    QFETCH(QByteArray, json);
    QTemporaryDir dir;
    // The broker is the fifth argument, and the port is left out with std::nullopt.
    QVERIFY(Preferences::saveTo(dir.path(), -1, 3, std::nullopt, broker));
    QFile file(dir.filePath(QStringLiteral("RVC-Config.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), json);
    const Preferences::Stored stored = Preferences::loadFrom(dir.path());
    // The whole BrokerSettings must compare equal after the round trip, not only the written
    // members.
    QCOMPARE(stored.broker, broker);
    QCOMPARE(stored.taal, 3);
}

void TestPreferences::brokenBrokerEntryIsLeftOut_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // A host alone is enough: the port falls back to 1883, or to 8883 when TLS is on, as the next
    // row shows.
    QTest::newRow("host alone") << QByteArray(R"({"Broker host":"h","Taal":2})") << "h" << 1883;
    QTest::newRow("TLS without a port") << QByteArray(R"({"Broker host":"h","Broker TLS":true,"Taal":2})") << "h"
                                        << 8883;
    // Any rejected broker member drops the whole entry: the host becomes empty and the port 1883,
    // even if the port itself was valid.
    QTest::newRow("no host") << QByteArray(R"({"Broker poort":1884,"Taal":2})") << "" << 1883;
    QTest::newRow("empty host") << QByteArray(R"({"Broker host":"","Taal":2})") << "" << 1883;
    QTest::newRow("host a number") << QByteArray(R"({"Broker host":7,"Taal":2})") << "" << 1883;
    // Only ports 1 to 65535 pass, as numbers.
    QTest::newRow("port 0") << QByteArray(R"({"Broker host":"h","Broker poort":0,"Taal":2})") << "" << 1883;
    QTest::newRow("port too high") << QByteArray(R"({"Broker host":"h","Broker poort":65536,"Taal":2})") << "" << 1883;
    QTest::newRow("port a text") << QByteArray(R"({"Broker host":"h","Broker poort":"1884","Taal":2})") << "" << 1883;
    QTest::newRow("user a number") << QByteArray(R"({"Broker host":"h","Broker gebruiker":1,"Taal":2})") << "" << 1883;
    QTest::newRow("TLS a text") << QByteArray(R"({"Broker host":"h","Broker TLS":"ja","Taal":2})") << "" << 1883;
    QTest::newRow("CA file a number") << QByteArray(R"({"Broker host":"h","Broker CA-bestand":1,"Taal":2})") << ""
                                      << 1883;
    // A client certificate and its key must come together, or the entry is dropped.
    QTest::newRow("certificate without its key")
        << QByteArray(R"({"Broker host":"h","Broker TLS":true,"Broker certificaat":"c.crt","Taal":2})") << "" << 1883;
    QTest::newRow("key without its certificate")
        << QByteArray(R"({"Broker host":"h","Broker TLS":true,"Broker sleutel":"c.key","Taal":2})") << "" << 1883;
}

void TestPreferences::brokenBrokerEntryIsLeftOut()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, host);
    QFETCH(int, port);
    const Preferences::Stored stored = Preferences::parse(json);
    // A dropped broker entry never costs the valid language.
    QCOMPARE(stored.taal, 2);
    QCOMPARE(stored.broker.host, host);
    QCOMPARE(stored.broker.port, port);
    // The root is "rvc" in every row, kept or dropped, including rows that never name one.
    QCOMPARE(stored.broker.root, QStringLiteral("rvc"));
}

void TestPreferences::placement_data()
{
    QTest::addColumn<int>("mainLeft");
    QTest::addColumn<bool>("operationOpen");
    QTest::addColumn<int>("operationWidth");
    QTest::addColumn<int>("left");
    // With the operation window closed, main at 100 gives 424, which is 324 further right.
    QTest::newRow("beside main") << 100 << false << 448 << 424;
    // With it open, the left moves past it as well: 100 + 328 + 448 = 876.
    QTest::newRow("beside operation") << 100 << true << 448 << 100 + 328 + 448;
}

void TestPreferences::placement()
{
    QFETCH(int, mainLeft);
    QFETCH(bool, operationOpen);
    QFETCH(int, operationWidth);
    QFETCH(int, left);
    QCOMPARE(Placement::subWindowLeft(mainLeft, operationOpen, operationWidth), left);
}

// A QCoreApplication is enough, since only file handling and arithmetic are tested here, with no
// widgets.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
