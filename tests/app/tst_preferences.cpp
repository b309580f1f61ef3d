#include <app/Placement.h>
#include <app/Preferences.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void writesCompactJsonWithExactlyTwoMembers_data();
    void writesCompactJsonWithExactlyTwoMembers();
    void replacesBrokenFileWhole();
    void failedWriteIsSilent();
    void placement_data();
    void placement();
};

void TestPreferences::writesCompactJsonWithExactlyTwoMembers_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("taal");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("english, no port") << -1 << 3 << QByteArray(R"({"Laatste com poort":-1,"Taal":3})");
    QTest::newRow("dutch, second port") << 1 << 1 << QByteArray(R"({"Laatste com poort":1,"Taal":1})");
}

void TestPreferences::writesCompactJsonWithExactlyTwoMembers()
{
    QFETCH(int, row);
    QFETCH(int, taal);
    QFETCH(QByteArray, json);
    QFile::remove(Preferences::filePath());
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
    QVERIFY(Preferences::saveTo(folder, 0, 1));
    QFile broken(folder + QStringLiteral("/RVC-Config.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{ \"other\": [1, 2, garbage ...");
    broken.close();
    QVERIFY(Preferences::saveTo(folder, 2, 2));
    QVERIFY(broken.open(QIODevice::ReadOnly));
    QCOMPARE(broken.readAll(), QByteArray(R"({"Laatste com poort":2,"Taal":2})"));
}

void TestPreferences::failedWriteIsSilent()
{
    QTemporaryDir dir;
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(dir.filePath(QStringLiteral("RVC-Config")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!Preferences::saveTo(blocker.fileName(), 0, 1));
    QVERIFY(!Preferences::saveTo(QString(), 0, 1));
}

void TestPreferences::placement_data()
{
    QTest::addColumn<int>("mainLeft");
    QTest::addColumn<bool>("operationOpen");
    QTest::addColumn<int>("operationWidth");
    QTest::addColumn<int>("left");
    QTest::newRow("beside main") << 100 << false << 448 << 424;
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

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
