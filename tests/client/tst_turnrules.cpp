#include <client/TurnRules.h>
#include <link/Protocol.h>

#include <QTest>

class TestTurnRules : public QObject
{
    Q_OBJECT
private slots:
    void shorterWay_data();
    void shorterWay();
    void halfTurnKeepsTheDirection();
    void progress_data();
    void progress();
};

void TestTurnRules::shorterWay_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("direction");
    const int right = Protocol::DirectionRight;
    const int left = Protocol::DirectionLeft;
    QTest::newRow("1 to 2: up") << 1 << 2 << right;
    QTest::newRow("2 to 1: down") << 2 << 1 << left;
    QTest::newRow("1 to 24: 23 up") << 1 << 24 << right;
    QTest::newRow("1 to 25: a tie turns right") << 1 << 25 << right;
    QTest::newRow("1 to 26: 23 down") << 1 << 26 << left;
    QTest::newRow("48 to 1: over the end") << 48 << 1 << right;
    QTest::newRow("1 to 48: back over the end") << 1 << 48 << left;
    QTest::newRow("40 to 10: over the end") << 40 << 10 << right;
    QTest::newRow("10 to 40: down over the end") << 10 << 40 << left;
    QTest::newRow("position not known yet") << 0 << 40 << right;
}

void TestTurnRules::shorterWay()
{
    QFETCH(int, current);
    QFETCH(int, target);
    QFETCH(int, direction);
    QCOMPARE(TurnRules::shorterWay(current, target), (TurnRules::Turn {target, direction}));
}

void TestTurnRules::halfTurnKeepsTheDirection()
{
    QCOMPARE(TurnRules::halfTurn(5, Protocol::DirectionLeft), (TurnRules::Turn {29, Protocol::DirectionLeft}));
    QCOMPARE(TurnRules::halfTurn(30, Protocol::DirectionRight), (TurnRules::Turn {6, Protocol::DirectionRight}));
}

void TestTurnRules::progress_data()
{
    QTest::addColumn<int>("motor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("progress");
    using P = TurnRules::Progress;
    QTest::newRow("turning right") << Protocol::MotorRight << 5 << int(P::Moving);
    QTest::newRow("turning left through the target") << Protocol::MotorLeft << 12 << int(P::Moving);
    QTest::newRow("stands at the target") << Protocol::MotorStopped << 12 << int(P::Arrived);
    QTest::newRow("stands short") << Protocol::MotorStopped << 11 << int(P::StoppedShort);
    QTest::newRow("held by an emergency stop") << Protocol::MotorEmergency << 12 << int(P::EmergencyStopped);
}

void TestTurnRules::progress()
{
    QFETCH(int, motor);
    QFETCH(int, position);
    QFETCH(int, progress);
    QCOMPARE(int(TurnRules::progress(motor, position, 12)), progress);
}

QTEST_GUILESS_MAIN(TestTurnRules)
#include "tst_turnrules.moc"
