#include <link/Datagram.h>

#include <QTest>

class TestDatagram : public QObject
{
    Q_OBJECT
private slots:
    void frame_data();
    void frame();
    void checksumOfExactHighBitIsZero();
    void overlongPayloadIsNotFramed();
};

void TestDatagram::frame_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("payload");
    QTest::newRow("C1 14 00 55") << 20 << QList<int> {};
    QTest::newRow("C1 01 00 40") << 1 << QList<int> {};
    QTest::newRow("C1 05 03 01 0C 00 4A") << 5 << QList<int> {1, 12, 0};
    QTest::newRow("C1 0A 02 01 0C 44") << 10 << QList<int> {1, 12};
    QTest::newRow("C1 08 01 02 4A") << 8 << QList<int> {2};
    QTest::newRow("C1 33 08 32 32 03 14 03 32 0A 0F 59") << 51 << QList<int> {50, 50, 3, 20, 3, 50, 10, 15};
}

void TestDatagram::frame()
{
    QFETCH(int, code);
    QFETCH(QList<int>, payload);
    const QByteArray expected = QByteArray::fromHex(QByteArray(QTest::currentDataTag()).replace(' ', ""));
    QCOMPARE(Datagram::frame(code, std::span<const int>(payload.data(), payload.size())).toHex(' '),
             expected.toHex(' '));
}

void TestDatagram::checksumOfExactHighBitIsZero()
{
    // C1 ^ 41 = 80: the reduction leaves 0.
    QCOMPARE(Datagram::checksum(QByteArray::fromHex("C141")), 0);
    QCOMPARE(Datagram::frame(0x41).toHex(' '), QByteArray("c1 41 00 00"));
}

void TestDatagram::overlongPayloadIsNotFramed()
{
    const QList<int> nine(9, 1);
    QVERIFY(Datagram::frame(5, std::span<const int>(nine.data(), nine.size())).isEmpty());
}

QTEST_APPLESS_MAIN(TestDatagram)
#include "tst_datagram.moc"
