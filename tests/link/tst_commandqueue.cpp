/*
 * Unit tests for the queue of outgoing commands. Rows are appended with a command code and
 * payload, and takeOldest frames the oldest row as a datagram and moves the rest down. In the rows
 * used here, cell 1 holds the code, cell 2 the payload length and cells 3 onward the payload. Rows
 * are numbered from 1 and row 0 stays clear. The tests check first-in-first-out order, refusal
 * when full, that a row whose length is outside 0 to 8 is used up as an empty datagram, that rows
 * above the count are cleared, and that appendTogether adds a group whole or not at all.
 */
#include <tests/support/HexTag.h>

#include <link/CommandQueue.h>
#include <link/Datagram.h>
#include <link/Protocol.h>

#include <QTest>

#include <algorithm>

namespace {

// Gives the taken frame as spaced hex, or "nothing" when the queue gave none, so a mismatch is
// readable.
QByteArray take(CommandQueue &queue)
{
    const std::optional<QByteArray> bytes = queue.takeOldest();
    return bytes ? hexName(*bytes) : QByteArray("nothing");
}

// Cells 0 to 10 cover cell 0, the code, the length and an eight-value payload in cells 3 to 10.
bool rowIsClear(const CommandQueue &queue, int index)
{
    const CommandQueue::Row &row = queue.row(index);
    return std::all_of(row.begin(), row.begin() + 11, [](int cell) { return cell == 0; });
}

} // namespace

class TestCommandQueue : public QObject
{
    Q_OBJECT
private slots:
    void eachTakeSendsTheOldest();
    void laterAppendWaitsBehindOlderRows();
    void fullQueueRefusesAndKeepsItsRows();
    void invalidLengthIsConsumedUnwritten_data();
    void invalidLengthIsConsumedUnwritten();
    void emptyQueueGivesNothing();
    void codeOnlyRowGoesOutWithLengthZero_data();
    void codeOnlyRowGoesOutWithLengthZero();
    void rowsAboveTheCountAreClear();
    void togetherGoesInWholeOrNotAtAll_data();
    void togetherGoesInWholeOrNotAtAll();
};

void TestCommandQueue::eachTakeSendsTheOldest()
{
    CommandQueue queue;
    QVERIFY(queue.append(Protocol::CmdVersieVragen));
    QVERIFY(queue.append(Protocol::CmdInstellingenA));
    QVERIFY(queue.append(Protocol::CmdInstellingenB));

    // Each frame is C1, the code, the payload length, the payload and one final byte.
    QCOMPARE(take(queue), QByteArray("C1 14 00 55"));
    QCOMPARE(queue.BufferUitTeller(), 2);
    QCOMPARE(take(queue), QByteArray("C1 33 00 72"));
    QCOMPARE(take(queue), QByteArray("C1 34 00 75"));
    QVERIFY(queue.isEmpty());
}

void TestCommandQueue::laterAppendWaitsBehindOlderRows()
{
    CommandQueue queue;
    queue.append(Protocol::CmdStatusVragen);
    queue.append(Protocol::CmdBrugPoling, {1});
    queue.append(Protocol::CmdDraaiNaar, {1, 12, 0});

    // CmdStop still waits behind the three older rows: the take sends the status request, and the
    // rest move down to rows 1 to 3.
    queue.append(Protocol::CmdStop, {Protocol::StopNormal});
    QCOMPARE(take(queue), QByteArray("C1 03 00 42"));

    QCOMPARE(queue.BufferUitTeller(), 3);
    QCOMPARE(queue.row(1)[1], Protocol::CmdBrugPoling);
    QCOMPARE(queue.row(2)[1], Protocol::CmdDraaiNaar);
    QCOMPARE(queue.row(3)[1], Protocol::CmdStop);
    QCOMPARE(queue.row(3)[3], Protocol::StopNormal);
}

void TestCommandQueue::fullQueueRefusesAndKeepsItsRows()
{
    CommandQueue queue;
    QList<QByteArray> expected;
    // Each row gets a distinct code i+1 and payload, and the frame Datagram::frame builds for it
    // is kept, so that the order of sends can be compared at the end.
    for (int i = 0; i < CommandQueue::Capacity; ++i) {
        // Lengths 0..8 and then 8 again, each payload distinct.
        QList<int> payload;
        for (int k = 0; k < std::min(i, 8); ++k)
            payload << 10 * i + k;
        QVERIFY(queue.append(i + 1, std::span<const int>(payload.data(), payload.size())));
        QByteArray frame = Datagram::frame(i + 1, std::span<const int>(payload.data(), payload.size()));
        expected << hexName(frame);
    }
    QVERIFY(queue.isFull());

    // The full queue refuses the append and keeps its count at Capacity.
    QVERIFY(!queue.append(Protocol::CmdInstellingenB, {1, 2, 3, 4, 5}));
    QCOMPARE(queue.BufferUitTeller(), CommandQueue::Capacity);

    QList<QByteArray> sent;
    while (!queue.isEmpty())
        sent << take(queue);
    QCOMPARE(sent, expected);
}

void TestCommandQueue::invalidLengthIsConsumedUnwritten_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("9") << 9;
    QTest::newRow("-1") << -1;
    QTest::newRow("200") << 200;
}

void TestCommandQueue::invalidLengthIsConsumedUnwritten()
{
    QFETCH(int, length);
    CommandQueue queue;
    // The row is built by hand so that cell 2 can hold a length that no payload passed to append
    // would give.
    CommandQueue::Row row {};
    row[1] = Protocol::CmdDraaiNaar;
    row[2] = length;
    row[3] = 1;
    QVERIFY(queue.appendRow(row));
    queue.append(Protocol::CmdVersieVragen);

    // A bad length still uses up the row: the result is an empty array, unlike the nullopt of an
    // empty queue, and the next row follows.
    const std::optional<QByteArray> bytes = queue.takeOldest();
    QVERIFY(bytes.has_value());
    QVERIFY(bytes->isEmpty());
    QCOMPARE(queue.BufferUitTeller(), 1);
    QCOMPARE(take(queue), QByteArray("C1 14 00 55"));
}

void TestCommandQueue::emptyQueueGivesNothing()
{
    CommandQueue queue;
    QVERIFY(!queue.takeOldest().has_value());
    queue.append(Protocol::CmdVerbinden);
    queue.takeOldest();
    QVERIFY(!queue.takeOldest().has_value());
    QCOMPARE(queue.BufferUitTeller(), 0);
}

void TestCommandQueue::codeOnlyRowGoesOutWithLengthZero_data()
{
    // How many rows still wait ahead of the code-only one.
    QTest::addColumn<int>("ahead");
    QTest::newRow("row 1 of an emptied queue") << 0;
    QTest::newRow("row 3 behind two waiting") << 2;
}

void TestCommandQueue::codeOnlyRowGoesOutWithLengthZero()
{
    QFETCH(int, ahead);
    const QList<int> block {50, 50, 3, 20, 3, 50, 10, 15};
    const std::span<const int> full(block.data(), block.size());
    CommandQueue queue;
    // Every row up to the one the code-only command will use carries a full
    // payload; the oldest leaves, so that row's previous occupant has gone.
    for (int i = 0; i <= ahead; ++i)
        QVERIFY(queue.append(Protocol::CmdInstellingenA, full));
    // Before the take, row next holds an eight-value payload. After it the count is ahead, so next
    // is the first free row.
    const int next = ahead + 1;
    QCOMPARE(queue.row(next)[2], 8);
    QCOMPARE(take(queue), QByteArray("C1 33 08 32 32 03 14 03 32 0A 0F 59"));
    QCOMPARE(queue.BufferUitTeller(), ahead);

    // A handler that writes nothing but the code into the next row, leaving
    // the other cells as the row holds them.
    CommandQueue::Row row = queue.row(next);
    row[1] = Protocol::CmdVerbinden;
    QVERIFY(queue.appendRow(row));

    for (int i = 0; i < ahead; ++i)
        QCOMPARE(take(queue), QByteArray("C1 33 08 32 32 03 14 03 32 0A 0F 59"));
    // The code-only row leaves with length 0 and no payload, because the take cleared the eight
    // values the row held before.
    QCOMPARE(take(queue), QByteArray("C1 01 00 40"));

    // The same holds through append: a code-only command added to a row that held a payload sends
    // none of the old values.
    queue.append(Protocol::CmdInstellingenA, full);
    queue.takeOldest();
    queue.append(Protocol::CmdVerbinden);
    QCOMPARE(take(queue), QByteArray("C1 01 00 40"));
}

void TestCommandQueue::rowsAboveTheCountAreClear()
{
    CommandQueue queue;
    for (int i = 1; i <= CommandQueue::Capacity; ++i)
        queue.append(i, {i, 2, 3, 4, 5, 6, 7, 8});
    for (int taken = 1; taken <= CommandQueue::Capacity; ++taken) {
        queue.takeOldest();
        QCOMPARE(queue.BufferUitTeller(), CommandQueue::Capacity - taken);
        // After each take the next code moves into row 1; once every row is taken, row 1 reads 0.
        QCOMPARE(queue.row(1)[1], taken < CommandQueue::Capacity ? taken + 1 : 0);
        // Every row from count+1 to Rows-1 must be zero, so no old payload is left for a later row
        // to send.
        for (int r = queue.BufferUitTeller() + 1; r < CommandQueue::Rows; ++r)
            QVERIFY2(rowIsClear(queue, r), qPrintable(QStringLiteral("row %1 after %2 taken").arg(r).arg(taken)));
        QVERIFY(rowIsClear(queue, 0));
    }
}

void TestCommandQueue::togetherGoesInWholeOrNotAtAll_data()
{
    // Rows already waiting before the three-command fetch is appended.
    QTest::addColumn<int>("waiting");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty queue") << 0 << true;
    // Capacity-3 waiting rows leave exactly three free rows for the group; Capacity-2 leave two,
    // too few, so the group is refused entirely.
    QTest::newRow("fills the queue exactly") << CommandQueue::Capacity - 3 << true;
    QTest::newRow("one row short") << CommandQueue::Capacity - 2 << false;
    QTest::newRow("full queue") << CommandQueue::Capacity << false;
}

void TestCommandQueue::togetherGoesInWholeOrNotAtAll()
{
    QFETCH(int, waiting);
    QFETCH(bool, accepted);
    CommandQueue queue;
    for (int i = 0; i < waiting; ++i)
        QVERIFY(queue.append(Protocol::CmdStatusVragen));
    const std::array<int, 2> block {7, 9};

    QCOMPARE(queue.appendTogether(
                 {{Protocol::CmdVersieVragen}, {Protocol::CmdInstellingenA, block}, {Protocol::CmdInstellingenB}}),
             accepted);

    // A refused group adds nothing, not even its first command.
    QCOMPARE(queue.BufferUitTeller(), accepted ? waiting + 3 : waiting);
    for (int i = 0; i < waiting; ++i)
        QCOMPARE(take(queue), QByteArray("C1 03 00 42"));
    if (accepted) {
        QCOMPARE(take(queue), QByteArray("C1 14 00 55"));
        // The two-value payload goes out with length 2, framed as Datagram::frame builds it.
        QCOMPARE(take(queue), hexName(Datagram::frame(Protocol::CmdInstellingenA, {7, 9})));
        QCOMPARE(take(queue), QByteArray("C1 34 00 75"));
    }
    QVERIFY(queue.isEmpty());
}

QTEST_APPLESS_MAIN(TestCommandQueue)
#include "tst_commandqueue.moc"
