#include <sensortest/SensorBoard.h>

#include <QSet>
#include <QTest>

class TestSensorBoard : public QObject
{
    Q_OBJECT
private slots:
    void testTarget_data();
    void testTarget();
    void everySensorNamedOnce();
};

void TestSensorBoard::testTarget_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("target");
    QTest::newRow("1") << 1 << 48;
    QTest::newRow("2") << 2 << 1;
    // Before the RVC has reported anything the current position is 0.
    QTest::newRow("0") << 0 << 47;
    QTest::newRow("47") << 47 << 46;
    QTest::newRow("48") << 48 << 47;
}

void TestSensorBoard::testTarget()
{
    QFETCH(int, current);
    QFETCH(int, target);
    QCOMPARE(SensorBoard::testTarget(current), target);
}

void TestSensorBoard::everySensorNamedOnce()
{
    // Each chip carries sensors x01..x16, and every one of the 48 sensors
    // belongs to exactly one position.
    QSet<QString> expected;
    for (int chip = 1; chip <= 3; ++chip)
        for (int sensor = 1; sensor <= 16; ++sensor)
            expected.insert(QStringLiteral("Sensor %1, IC U%2").arg(100 * chip + sensor).arg(100 * chip + 2));
    QSet<QString> named;
    for (int n = 1; n <= SensorBoard::Count; ++n)
        named.insert(SensorBoard::sensorName(n));
    QCOMPARE(named, expected);
}

QTEST_APPLESS_MAIN(TestSensorBoard)
#include "tst_sensorboard.moc"
