// The line's bytes on their way to a configuration session: only the
// answer rvc-mqtt owes for its own command is cut, wherever the reads
// split it; everything else passes byte for byte and in order.
#include <link/Datagram.h>
#include <link/Protocol.h>
#include <bridge/OwnAnswerFilter.h>

#include <QTest>

namespace {
const QByteArray StopAnswer = Datagram::frame(Protocol::CmdStop);
const QByteArray EmergencyReport = Datagram::frame(Protocol::CmdPositieMelding, {Protocol::MotorEmergency, 12});
const QByteArray StatusAnswer = Datagram::frame(Protocol::CmdStatusVragen, {0, 12});
const QByteArray Noise = QByteArrayLiteral("\x05\x7f");

// Runs the stream through in reads of the given size.
QByteArray passInPieces(OwnAnswerFilter &filter, const QByteArray &stream, int piece)
{
    QByteArray out;
    for (qsizetype at = 0; at < stream.size(); at += piece)
        out += filter.pass(QByteArrayView(stream).sliced(at, std::min<qsizetype>(piece, stream.size() - at)));
    return out;
}
} // namespace

class TestOwnAnswerFilter : public QObject
{
    Q_OBJECT
private slots:
    void cutsOnlyWhatIsOwed_data();
    void cutsOnlyWhatIsOwed();
    void forgivenAnswerPasses();
};

void TestOwnAnswerFilter::cutsOnlyWhatIsOwed_data()
{
    QTest::addColumn<QList<int>>("owed");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray turnAnswer = Datagram::frame(Protocol::CmdDraaiNaar);
    QTest::newRow("nothing owed: all of it")
        << QList<int> {} << StopAnswer + EmergencyReport + Noise << StopAnswer + EmergencyReport + Noise;
    QTest::newRow("the stop's answer cut, its report kept")
        << QList<int> {Protocol::CmdStop} << turnAnswer + StopAnswer + EmergencyReport << turnAnswer + EmergencyReport;
    QTest::newRow("one owed, the second equal answer is the session's")
        << QList<int> {Protocol::CmdStop} << StopAnswer + StopAnswer << StopAnswer;
    QTest::newRow("bytes outside datagrams pass")
        << QList<int> {Protocol::CmdStop} << Noise + StopAnswer + Noise << Noise + Noise;
    QTest::newRow("a broken datagram passes as it came")
        << QList<int> {Protocol::CmdStop} << StopAnswer.first(2) + StatusAnswer + StopAnswer
        << StopAnswer.first(2) + StatusAnswer;
    QTest::newRow("a wrong checksum is no answer")
        << QList<int> {Protocol::CmdStop} << StopAnswer.first(3) + QByteArray(1, 0x11) + StopAnswer
        << StopAnswer.first(3) + QByteArray(1, 0x11);
}

void TestOwnAnswerFilter::cutsOnlyWhatIsOwed()
{
    QFETCH(QList<int>, owed);
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, expected);

    for (const int piece : {1, 2, 5, 64}) {
        OwnAnswerFilter filter;
        for (const int code : owed)
            filter.owe(code);
        QCOMPARE(passInPieces(filter, stream, piece), expected);
    }
}

void TestOwnAnswerFilter::forgivenAnswerPasses()
{
    OwnAnswerFilter filter;
    filter.owe(Protocol::CmdStop);
    // Half an answer held while owed, then nothing is owed any more: the
    // datagram passes whole once complete.
    QCOMPARE(filter.pass(StopAnswer.first(2)), QByteArray());
    filter.forgive();
    QVERIFY(!filter.owes());
    QCOMPARE(filter.pass(StopAnswer.sliced(2)), StopAnswer);
    QCOMPARE(filter.pass(StopAnswer), StopAnswer);
}

QTEST_GUILESS_MAIN(TestOwnAnswerFilter)
#include "tst_ownanswerfilter.moc"
