#include <tests/support/HexTag.h>

#include <link/DatagramReceiver.h>

#include <QTest>

namespace {

using Datagrams = QList<QList<int>>;

struct Outcome
{
    Datagrams completed; // code, then payload bytes 1..n
    QList<int> phases; // phase after each byte
    QList<int> completedAt; // index of the byte that completed a datagram
};

Outcome run(DatagramReceiver &receiver, const QByteArray &bytes)
{
    Outcome outcome;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (receiver.step(static_cast<unsigned char>(bytes[i]))) {
            QList<int> datagram {receiver.code()};
            for (int k = 1; k <= receiver.AantalBytes(); ++k)
                datagram << receiver.payload(k);
            outcome.completed << datagram;
            outcome.completedAt << static_cast<int>(i);
        }
        outcome.phases << receiver.DatagramInFase();
    }
    return outcome;
}

} // namespace

class TestReceiver : public QObject
{
    Q_OBJECT
private slots:
    void completions_data();
    void completions();
    void completesAtItsLastByte_data();
    void completesAtItsLastByte();
    void phases_data();
    void phases();
    void cellsKeepWhatLaterDatagramsDoNotOverwrite();
};

void TestReceiver::completions_data()
{
    QTest::addColumn<Datagrams>("expected");
    QTest::newRow("C1 0A 02 01 0C 44") << Datagrams {{10, 1, 12}};
    QTest::newRow("C1 0A 02 01 0C 44 C1 14 00 55") << Datagrams {{10, 1, 12}, {20}};
    QTest::newRow("C1 33 08 32 32 03 14 03 32 0A 0F 59") << Datagrams {{51, 50, 50, 3, 20, 3, 50, 10, 15}};
    // The second start byte aborts the first datagram and is used up by it.
    QTest::newRow("C1 0A 02 01 C1 0A 02 01 0C 44") << Datagrams {};
    // Length 9 aborts; the rest is noise until the next start byte.
    QTest::newRow("C1 0A 09 01 0C 44 C1 14 00 55") << Datagrams {{20}};
    QTest::newRow("C1 0A 09 14 00 55") << Datagrams {};
    QTest::newRow("C1 0A 02 01 0C 45 C1 14 00 55") << Datagrams {{20}};
    // 0x80 only touches the bit the checksum reduction drops.
    QTest::newRow("C1 0A 01 80 4A") << Datagrams {{10, 128}};
    QTest::newRow("C1 80 00 41") << Datagrams {{128}};
    QTest::newRow("C1 0A 01 81 4B") << Datagrams {};
    QTest::newRow("C1 81 00 40") << Datagrams {};
    // A start byte where the checksum belongs is compared, never matches,
    // and does not begin a datagram.
    QTest::newRow("C1 14 00 C1 14 00 55") << Datagrams {};
    QTest::newRow("C1 0A C1 14 00 55") << Datagrams {};
    QTest::newRow("00 7F FF 55 C1 14 00 55") << Datagrams {{20}};
}

void TestReceiver::completions()
{
    QFETCH(Datagrams, expected);
    DatagramReceiver receiver;
    const Outcome outcome = run(receiver, bytesOfCurrentTag());
    QCOMPARE(outcome.completed, expected);
    QCOMPARE(receiver.DatagramInFase(), 0);
}

void TestReceiver::completesAtItsLastByte_data()
{
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("C1 14 00 55") << QList<int> {20};
    QTest::newRow("C1 0A 02 01 0C 44") << QList<int> {10, 1, 12};
    QTest::newRow("C1 33 08 32 32 03 14 03 32 0A 0F 59") << QList<int> {51, 50, 50, 3, 20, 3, 50, 10, 15};
}

void TestReceiver::completesAtItsLastByte()
{
    QFETCH(QList<int>, expected);
    const QByteArray bytes = bytesOfCurrentTag();
    DatagramReceiver receiver;
    const Outcome outcome = run(receiver, bytes);
    QCOMPARE(outcome.completed, Datagrams {expected});
    QCOMPARE(outcome.completedAt, QList<int> {static_cast<int>(bytes.size() - 1)});
}

void TestReceiver::phases_data()
{
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("C1 14 00 55") << QList<int> {1, 2, 11, 0};
    QTest::newRow("C1 0A 02 01 0C 44") << QList<int> {1, 2, 3, 4, 11, 0};
    QTest::newRow("C1 33 08 32 32 03 14 03 32 0A 0F 59") << QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
    QTest::newRow("C1 0A 09 01") << QList<int> {1, 2, 0, 0};
    QTest::newRow("C1 0A 02 01 C1 0A") << QList<int> {1, 2, 3, 4, 0, 0};
    QTest::newRow("C1 14 00 C1 14") << QList<int> {1, 2, 11, 0, 0};
    QTest::newRow("55 C1 C1") << QList<int> {0, 1, 0};
}

void TestReceiver::phases()
{
    QFETCH(QList<int>, expected);
    DatagramReceiver receiver;
    QCOMPARE(run(receiver, bytesOfCurrentTag()).phases, expected);
}

void TestReceiver::cellsKeepWhatLaterDatagramsDoNotOverwrite()
{
    DatagramReceiver receiver;
    run(receiver, QByteArray::fromHex("C133083232031403320A0F59"));
    run(receiver, QByteArray::fromHex("C10A02010C44"));
    QCOMPARE(receiver.DatagramIN(), (DatagramReceiver::Cells {0, 10, 1, 12, 3, 20, 3, 50, 10, 15, 0}));

    // An aborted datagram leaves the cells it had accepted.
    QVERIFY(run(receiver, QByteArray::fromHex("C1140207815A")).completed.isEmpty());
    QCOMPARE(receiver.DatagramIN(), (DatagramReceiver::Cells {0, 20, 7, 12, 3, 20, 3, 50, 10, 15, 0}));
}

QTEST_APPLESS_MAIN(TestReceiver)
#include "tst_receiver.moc"
