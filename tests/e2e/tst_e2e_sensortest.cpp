#include "SimulatorRig.h"

#include <operation/WindowBedienen.h>

#include <QPushButton>
#include <QTest>

using namespace E2e;

namespace {

const QColor Red {255, 0, 0};
const QColor Silver {192, 192, 192};
const QColor White {255, 255, 255};

QByteArray ovalName(int n)
{
    return QByteArray("OvalAfrit_") + QByteArray::number(n);
}

} // namespace

class TestE2eSensorTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { WindowBedienen::resetMemories(); }
    void oneRevolutionMarksEveryWorkingSensor_data();
    void oneRevolutionMarksEveryWorkingSensor();
};

void TestE2eSensorTest::oneRevolutionMarksEveryWorkingSensor_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("operationWindowOpen");
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<int>>("unmarked");
    // The bridge reports the position it sets off from and stops one short
    // of it, so one revolution marks every working sensor.
    QTest::newRow("from 1") << 1 << true << 48 << QList<int> {5, 17};
    QTest::newRow("from 17, itself dead") << 17 << true << 16 << QList<int> {5, 17};
    // Started with the operation window closed, the window opens and asks
    // for the position, but the target is taken before the answer comes:
    // from position 0 it is 47, so 48 is not reached.
    QTest::newRow("from 1, position not yet known") << 1 << false << 47 << QList<int> {5, 17, 48};
}

void TestE2eSensorTest::oneRevolutionMarksEveryWorkingSensor()
{
    QFETCH(int, start);
    QFETCH(bool, operationWindowOpen);
    QFETCH(int, target);
    QFETCH(QList<int>, unmarked);
    SimulatorRig rig;
    RIG_STEP(rig.startSimulator({"--missing", "5,17", "--position", QString::number(start), "--step-ms", "10"}));
    RIG_STEP(rig.createMainWindow());
    RIG_STEP(rig.connectLink());

    QWidget *operation = nullptr;
    if (operationWindowOpen) {
        RIG_STEP(rig.openWindow("PushbRVCBedienen", "WindowBedienen", operation));
        QTRY_COMPARE_WITH_TIMEOUT(text(operation, "TextFHuidig"), QString::number(start), Patience);
    }
    QWidget *sensorTest = nullptr;
    RIG_STEP(rig.openWindow("PushbRVSTesten", "WindowTestRVS", sensorTest));
    for (int n = 1; n <= 48; ++n)
        QCOMPARE(ovalFill(sensorTest, ovalName(n)), White);

    QTest::mouseClick(control<QPushButton>(sensorTest, "PushStartTesten"), Qt::LeftButton);
    QCOMPARE(rig.shared().DraaiPositieDoel, target);
    operation = topLevel(QStringLiteral("WindowBedienen"));
    QVERIFY(operation);
    QCOMPARE(text(operation, "TextFDoel"), QString::number(target));

    QTRY_VERIFY_WITH_TIMEOUT(
        text(operation, "TextFStatus") == QLatin1String("Stop") && rig.shared().DraaiPositieHuidig == target, Patience);
    QList<int> silver;
    for (int n = 1; n <= 48; ++n) {
        const QColor fill = ovalFill(sensorTest, ovalName(n));
        if (fill == Silver)
            silver << n;
        else
            QVERIFY2(fill == Red, ovalName(n));
    }
    QCOMPARE(silver, unmarked);
    QCOMPARE(rig.loggedDatagrams().constLast(), logLine(5, {1, target, 0}));
    QCOMPARE(rig.desktop().beeps, 0);
}

QTEST_MAIN(TestE2eSensorTest)
#include "tst_e2e_sensortest.moc"
