#include "HalfTurnRows.h"

#include <operation/EmergencyStop.h>
#include <operation/OperationPayloads.h>
#include <operation/PositionText.h>

#include <QTest>

class TestOperationRules : public QObject
{
    Q_OBJECT
private slots:
    void halfTurn_data();
    void halfTurn();
    void positionText_data();
    void positionText();
    void relayPayload_data();
    void relayPayload();
    void polarityAsksForTheOpposite();
    void emergencyStop_data();
    void emergencyStop();
    void emergencyStopHalves_data();
    void emergencyStopHalves();
};

void TestOperationRules::halfTurn_data()
{
    addHalfTurnRows();
}

void TestOperationRules::halfTurn()
{
    QFETCH(int, current);
    QFETCH(int, target);
    QCOMPARE(PositionText::halfTurn(current), target);
}

void TestOperationRules::positionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("integer");
    QTest::newRow("design target") << "01" << true << 1;
    QTest::newRow("highest") << "48" << true << 48;
    QTest::newRow("one past the track") << "49" << false << 49;
    QTest::newRow("zero") << "0" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("not a number") << "ab" << false << 0;
    QTest::newRow("trailing blank") << "7 " << true << 7;
    QTest::newRow("fraction") << "12.7" << true << 12;
    QTest::newRow("beyond int") << "1e12" << false << std::numeric_limits<int>::max();
}

void TestOperationRules::positionText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, integer);
    QCOMPARE(PositionText::isValid(PositionText::value(text)), valid);
    QCOMPARE(PositionText::integer(text), integer);
}

void TestOperationRules::relayPayload_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("position");
    QTest::newRow("0: off") << "0" << 0 << 1;
    QTest::newRow("5") << "5" << 1 << 5;
    QTest::newRow("48") << "48" << 1 << 48;
    QTest::newRow("empty: off") << "" << 0 << 1;
}

void TestOperationRules::relayPayload()
{
    QFETCH(QString, text);
    QFETCH(int, on);
    QFETCH(int, position);
    const auto payload = OperationPayloads::relay(text);
    QCOMPARE(payload[0], on);
    QCOMPARE(payload[1], position);
}

void TestOperationRules::polarityAsksForTheOpposite()
{
    QCOMPARE(OperationPayloads::polarity(true), 0);
    QCOMPARE(OperationPayloads::polarity(false), 1);
}

void TestOperationRules::emergencyStop_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("sendStop");
    QTest::addColumn<bool>("sendRelease");
    QTest::addColumn<int>("caption");
    using C = EmergencyStop::Caption;
    QTest::newRow("none: stop") << 0 << 1 << true << false << int(C::Release);
    QTest::newRow("sent, not yet reported: stop again") << 1 << 1 << true << false << int(C::Unchanged);
    QTest::newRow("reported: release") << 3 << 0 << false << true << int(C::Stop);
    QTest::newRow("unused value 2: nothing") << 2 << 2 << false << false << int(C::Unchanged);
}

void TestOperationRules::emergencyStop()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, sendStop);
    QFETCH(bool, sendRelease);
    QFETCH(int, caption);
    int status = before;
    const EmergencyStop::Press press = EmergencyStop::press(status);
    QCOMPARE(status, after);
    QCOMPARE(press.sendStop, sendStop);
    QCOMPARE(press.sendRelease, sendRelease);
    QCOMPARE(int(press.caption), caption);
}

void TestOperationRules::emergencyStopHalves_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("afterStop");
    QTest::addColumn<bool>("releaseGoesOut");
    QTest::addColumn<int>("afterRelease");
    QTest::newRow("none") << 0 << 1 << false << 0;
    QTest::newRow("sent, not yet reported") << 1 << 1 << false << 1;
    // A stop pressed again after the report leaves it reported, so the
    // release still may follow.
    QTest::newRow("reported") << 3 << 3 << true << 0;
}

void TestOperationRules::emergencyStopHalves()
{
    QFETCH(int, before);
    QFETCH(int, afterStop);
    QFETCH(bool, releaseGoesOut);
    QFETCH(int, afterRelease);
    int stopped = before;
    EmergencyStop::stop(stopped);
    QCOMPARE(stopped, afterStop);
    int released = before;
    QCOMPARE(EmergencyStop::release(released), releaseGoesOut);
    QCOMPARE(released, afterRelease);
}

QTEST_APPLESS_MAIN(TestOperationRules)
#include "tst_operationrules.moc"
