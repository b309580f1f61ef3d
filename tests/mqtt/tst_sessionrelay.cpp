// A session's bytes on their way to the line: only whole datagrams leave,
// in order, whatever pieces they came in, and what is held stays bounded.
#include <bridge/SessionRelay.h>
#include <link/Datagram.h>
#include <link/Protocol.h>

#include <QTest>

namespace {
// Both helpers build complete frames with Datagram::frame. status has no payload and turn has a
// three-value payload.
QByteArray status()
{
    return Datagram::frame(Protocol::CmdStatusVragen);
}
QByteArray turn()
{
    return Datagram::frame(Protocol::CmdDraaiNaar, {1, 12, 0});
}

// next() yields one complete datagram per call, so calling it until it comes back empty collects
// everything ready, in order.
QByteArrayList drain(SessionRelay &relay)
{
    QByteArrayList out;
    while (const std::optional<QByteArray> next = relay.next())
        out << *next;
    return out;
}
} // namespace

class TestSessionRelay : public QObject
{
    Q_OBJECT
private slots:
    void wholeDatagramsLeave_data();
    void wholeDatagramsLeave();
    void aFloodIsRefusedWhole();
};

void TestSessionRelay::wholeDatagramsLeave_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QByteArrayList>("line");
    // partial says whether incomplete bytes are still held after the last piece.
    QTest::addColumn<bool>("partial");

    const QByteArray t = turn();
    const QByteArray s = status();
    QTest::newRow("two in one piece") << QByteArrayList {t + s} << QByteArrayList {t, s} << false;
    QTest::newRow("half a datagram waits") << QByteArrayList {t.left(3)} << QByteArrayList {} << true;
    QTest::newRow("its rest completes it")
        << QByteArrayList {t.left(3), t.mid(3) + s.left(1)} << QByteArrayList {t} << true;
    QTest::newRow("byte by byte") << QByteArrayList {s.left(1), s.mid(1, 1), s.mid(2, 1), s.mid(3)}
                                  << QByteArrayList {s} << false;
    QByteArray badSum = t;
    // Flipping the low bit of the last byte spoils the frame, which the row name counts as its
    // checksum. Only s comes out.
    badSum[badSum.size() - 1] = static_cast<char>(badSum.back() ^ 1);
    QTest::newRow("a wrong checksum is dropped") << QByteArrayList {badSum + s} << QByteArrayList {s} << false;
    // Leading bytes that are not a start byte are skipped, and s after them still comes out whole.
    QTest::newRow("noise before a start byte is dropped")
        << QByteArrayList {QByteArray("\x05\x7f", 2) + s} << QByteArrayList {s} << false;
    QTest::newRow("a length out of range is dropped")
        << QByteArrayList {QByteArray("\xc1\x03\x09", 3) + s} << QByteArrayList {s} << false;
}

void TestSessionRelay::wholeDatagramsLeave()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QByteArrayList, line);
    QFETCH(bool, partial);

    SessionRelay relay;
    QByteArrayList out;
    for (const QByteArray &piece : pieces) {
        // take returns false only when it refuses input, and every piece in these rows is
        // accepted.
        QVERIFY(relay.take(piece));
        out += drain(relay);
    }
    QCOMPARE(out, line);
    QCOMPARE(relay.hasPartial(), partial);
}

void TestSessionRelay::aFloodIsRefusedWhole()
{
    SessionRelay relay;
    QByteArray second;
    // whole turns are added while they still fit, so second never exceeds MaxHeld. With a 10-byte
    // turn and a MaxHeld of 64, for example, six turns (60 bytes) would be taken.
    while (second.size() + turn().size() <= SessionRelay::MaxHeld)
        second += turn();
    QVERIFY(relay.take(second));
    QVERIFY(relay.held() <= SessionRelay::MaxHeld);
    // One byte more than the bound: nothing of it is taken.
    QVERIFY(!relay.take(QByteArray(SessionRelay::MaxHeld - relay.held() + 1, '\x01')));
    // The refused take left the held bytes alone, so every whole turn from second still comes out
    // and nothing stays held.
    QCOMPARE(drain(relay).size(), second.size() / turn().size());
    QCOMPARE(relay.held(), 0);
}

QTEST_GUILESS_MAIN(TestSessionRelay)
#include "tst_sessionrelay.moc"
