#include "SimulatorRig.h"

#include <operation/WindowBedienen.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace E2e;

class TestE2eOperation : public QObject
{
    Q_OBJECT
private slots:
    void init() { WindowBedienen::resetMemories(); }
    void turnsPositionByPosition_data();
    void turnsPositionByPosition();
};

void TestE2eOperation::turnsPositionByPosition_data()
{
    QTest::addColumn<QStringList>("line");
    QTest::newRow("clean line") << QStringList {};
    // Random bytes before every datagram and one byte per write must not
    // change what the user sees.
    QTest::newRow("noise 20") << QStringList {"--noise", "20"};
    QTest::newRow("split") << QStringList {"--split"};
}

void TestE2eOperation::turnsPositionByPosition()
{
    QFETCH(QStringList, line);
    QStringList seen;
    SimulatorRig rig;
    RIG_STEP(rig.startSimulator(line + QStringList {"--step-ms", "10"}));
    RIG_STEP(rig.createMainWindow());
    QWidget *main = &rig.main();

    RIG_STEP(rig.openPort());
    QTRY_COMPARE_WITH_TIMEOUT(caption(main, "PushBCommAan"), QStringLiteral("Stop"), Patience);
    QVERIFY(rig.shared().RvcOpen);
    QCOMPARE(ovalFill(main, "OvalRVC"), QColor(0, 255, 0));
    QCOMPARE(ovalFill(main, "OvalComm"), QColor(0, 255, 0));

    QWidget *operation = nullptr;
    RIG_STEP(rig.openWindow("PushbRVCBedienen", "WindowBedienen", operation));
    // The status request of the opening tells where the bridge stands.
    QTRY_COMPARE_WITH_TIMEOUT(text(operation, "TextFHuidig"), QStringLiteral("1"), Patience);

    auto *target = control<QSlider>(operation, "SliderDoel");
    QVERIFY(target);
    target->setValue(10);
    QCOMPARE(text(operation, "TextFDoel"), QStringLiteral("10"));

    auto *current = control<QLineEdit>(operation, "TextFHuidig");
    QVERIFY(current);
    QObject::connect(current, &QLineEdit::textChanged, current, [&seen](const QString &position) {
        if (seen.isEmpty() || seen.constLast() != position)
            seen << position;
    });
    QTest::mouseClick(control<QPushButton>(operation, "BtnStart"), Qt::LeftButton);
    QCOMPARE(rig.shared().DraaiPositieDoel, 10);
    QCOMPARE(text(operation, "TextFStatus"), QStringLiteral("Start"));
    QCOMPARE(fieldBackground(operation, "TextFStatus"), QColor(204, 153, 0));

    QTRY_VERIFY_WITH_TIMEOUT(
        text(operation, "TextFStatus") == QLatin1String("Stop") && rig.shared().DraaiPositieHuidig == 10, Patience);
    QCOMPARE(seen, (QStringList {"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QCOMPARE(text(operation, "TextFHuidig"), QStringLiteral("10"));
    QCOMPARE(fieldBackground(operation, "TextFStatus"), QColor(255, 51, 51));
    QCOMPARE(labelColour(operation, "Label5_10"), QColor(0, 51, 0));
    QCOMPARE(labelColour(operation, "Label5_9"), QColor(102, 102, 102));

    QCOMPARE(rig.loggedDatagrams(), (QStringList {logLine(1), logLine(3), logLine(5, {1, 10, 0})}));
    QVERIFY(rig.desktop().messages.isEmpty());
}

QTEST_MAIN(TestE2eOperation)
#include "tst_e2e_operation.moc"
