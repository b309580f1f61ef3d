/*
 * Drives the real main window over an in-memory serial port to check the RVS sensor test window.
 * Each test builds a Rig, optionally completes the RVC handshake with connectRvc, then clicks
 * named child widgets and inspects the shared state, the frames written to the port and the
 * indicator colours. Reports are fed into the port as framed bytes. The main window's buttons, its
 * window registry and the operation window are checked alongside the test window, because starting
 * a test also drives the turn and the operation window.
 */
#include <app/WindowMain.h>
#include <link/Datagram.h>
#include <operation/ColourField.h>
#include <operation/WindowBedienen.h>
#include <platform/OvalIndicator.h>
#include <sensortest/WindowTestRVS.h>
#include <tests/support/ControlLookup.h>
#include <tests/support/FakeSerialPort.h>
#include <tests/support/HexTag.h>
#include <tests/support/RecordingDesktop.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The main window writes Connect when the link is switched on, and connectRvc feeds the same frame
// back as the reply.
const QByteArray Connect = QByteArray::fromHex("C1010040");
// The operation window writes this as it opens, ahead of anything the test window sends.
const QByteArray StatusRequest = QByteArray::fromHex("C1030042");

// White is the board before any test. Silver is a started or reset board, and Red is a reported
// sensor. Grey and Yellow are the idle and active direction ovals in the operation window.
const QColor White {255, 255, 255};
const QColor Silver {192, 192, 192};
const QColor Red {255, 0, 0};
const QColor Grey {100, 100, 100};
const QColor Yellow {255, 255, 0};
const QColor StartedStatus {204, 153, 0};

// A position report from the RVC while the bridge turns right.
QByteArray report(int position)
{
    // Positions outside 1..48 are framed the same way. It is up to the window, not this helper, to
    // ignore them.
    return Datagram::frame(10, {1, position});
}

using ControlLookup::child;

// n runs from 1 to 48. Indicators are found only by their object name, so renaming a widget breaks
// every colour check.
OvalIndicator *sensor(WindowTestRVS *window, int n)
{
    return child<OvalIndicator>(window, QStringLiteral("OvalAfrit_%1").arg(n));
}

// The positions whose indicator shows the given colour.
QList<int> positionsShowing(WindowTestRVS *window, const QColor &colour)
{
    // Positions are collected in ascending order with exact colour equality. Comparing the result
    // with a literal list checks the whole set: nothing else may show that colour.
    QList<int> positions;
    for (int n = 1; n <= 48; ++n)
        if (sensor(window, n)->fill() == colour)
            positions.append(n);
    return positions;
}

// Serves as the expected value whenever all 48 positions must share one colour.
QList<int> allPositions()
{
    QList<int> positions;
    for (int n = 1; n <= 48; ++n)
        positions.append(n);
    return positions;
}

// The real main window on a serial port in memory.
struct Rig
{
    // The raw port pointer is kept so tests can read and feed the port after ownership moves into
    // main through the unique_ptr. The lambda makes "RVC" the only entry in the port list.
    Rig()
        : port(new FakeSerialPort)
        , main(std::unique_ptr<SerialPortService>(port), [] {
            return QList<PortEntry> {{"RVC", "/dev/rvc"}};
        })
    { }

    // Opening goes through the main window's navigation button, as a user would. The window is
    // then fetched from the registry rather than created here.
    WindowTestRVS *openTestWindow()
    {
        child<QPushButton>(&main, QStringLiteral("PushbRVSTesten"))->click();
        return main.windows().existing<WindowTestRVS>();
    }

    // Each of these returns null when no such window is registered. Tests rely on that to check
    // that a window is closed or not yet opened.
    WindowTestRVS *testWindow() { return main.windows().existing<WindowTestRVS>(); }
    WindowBedienen *operationWindow() { return main.windows().existing<WindowBedienen>(); }
    QPushButton *navigationButton() { return child<QPushButton>(&main, QStringLiteral("PushbRVSTesten")); }

    // Members are built in declaration order, so desktop exists before main and outlives it. Tests
    // read its beeps and messages.
    RecordingDesktop desktop;
    FakeSerialPort *port;
    WindowMain main;
};

// Clicking this button begins the sensor test and the turn.
void start(WindowTestRVS *window)
{
    child<QPushButton>(window, QStringLiteral("PushStartTesten"))->click();
}

} // namespace

class TestWindowTestRVS : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function. resetMemories is static, so without this call state kept by
    // the operation window in one test would carry into the next Rig.
    void init() { WindowBedienen::resetMemories(); }

    void opensWithWhiteNumberedBoard();
    void indicatorNamesAndPlaces_data();
    void indicatorNamesAndPlaces();
    void captions_data();
    void captions();
    void startTurnsOneRevolutionLessOneStep_data();
    void startTurnsOneRevolutionLessOneStep();
    void startOpensOperationWindowFirst();
    void startTurnsRightAfterLeftWasChosen();
    void startWithoutConnectionSendsNoTurn();
    void reportMarksItsSensor_data();
    void reportMarksItsSensor();
    void reportOffTheTrackMarksNothing_data();
    void reportOffTheTrackMarksNothing();
    void resetMidTurnClearsTheBoard();
    void closingDuringTestThenReportReopens();

private:
    // Opens the port and completes the handshake; leaves nothing written.
    void connectRvc(Rig &rig);
};

// QTRY and QVERIFY failures only return from this helper. Every caller therefore checks
// QTest::currentTestFailed before going on.
void TestWindowTestRVS::connectRvc(Rig &rig)
{
    // The port list fills in once the main window has shown its first frame.
    rig.main.show();
    // The combo box only fills during the event loop after show(), hence the QTRY wait.
    auto *ports = child<QComboBox>(&rig.main, QStringLiteral("ComboBSerialPort"));
    QTRY_COMPARE(ports->count(), 1);
    ports->setCurrentIndex(0);
    child<QPushButton>(&rig.main, QStringLiteral("PushBCommAan"))->click();
    // The Connect frame may leave later through the event loop, so the wait repeats until it is
    // the only write.
    QTRY_COMPARE(rig.port->written, QList<QByteArray> {Connect});
    // Echoing Connect back completes the handshake that sets RvcOpen.
    rig.port->feed(Connect);
    QVERIFY(rig.main.shared().RvcOpen);
    // Clearing the written list means each test sees only the frames caused by its own steps.
    rig.port->written.clear();
}

void TestWindowTestRVS::opensWithWhiteNumberedBoard()
{
    Rig rig;
    WindowTestRVS *window = rig.openTestWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(448, 598));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(positionsShowing(window, White), allPositions());
    for (int n = 1; n <= 48; ++n) {
        auto *label = child<QLabel>(window, QStringLiteral("LabelAfrit_%1").arg(n));
        QCOMPARE(label->text(), QString::number(n));
        const QPoint oval = sensor(window, n)->pos();
        // Each number label sits 4 pixels left of and 20 above its oval, with a size of 16 by 20.
        // For example, an oval at (86, 104) gets the label rectangle (82, 84, 16, 20).
        QCOMPARE(label->geometry(), QRect(oval.x() - 4, oval.y() - 20, 16, 20));
    }
    QVERIFY(!child<QCheckBox>(window, QStringLiteral("CheckBGeluid"))->isChecked());

    // While it is open the main window can neither open a second one nor close.
    QVERIFY(rig.main.shared().SchermRVSTesten);
    QVERIFY(!rig.navigationButton()->isEnabled());
    QVERIFY(!rig.main.closeButtonEnabled());
    // Opening alone starts nothing.
    QVERIFY(!rig.main.shared().SensorTest);
    QVERIFY(rig.port->written.isEmpty());
    QVERIFY(!rig.operationWindow());
}

void TestWindowTestRVS::indicatorNamesAndPlaces_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("1") << 1 << QStringLiteral("Sensor 316, IC U302") << QPoint(86, 104);
    QTest::newRow("16") << 16 << QStringLiteral("Sensor 301, IC U302") << QPoint(416, 104);
    QTest::newRow("17") << 17 << QStringLiteral("Sensor 216, IC U202") << QPoint(86, 144);
    QTest::newRow("18") << 18 << QStringLiteral("Sensor 215, IC U202") << QPoint(108, 144);
    QTest::newRow("19") << 19 << QStringLiteral("Sensor 214, IC U202") << QPoint(132, 144);
    QTest::newRow("20") << 20 << QStringLiteral("Sensor 213, IC U202") << QPoint(154, 144);
    QTest::newRow("21") << 21 << QStringLiteral("Sensor 212, IC U202") << QPoint(174, 144);
    QTest::newRow("32") << 32 << QStringLiteral("Sensor 201, IC U202") << QPoint(416, 144);
    QTest::newRow("33") << 33 << QStringLiteral("Sensor 116, IC U102") << QPoint(86, 184);
    QTest::newRow("35") << 35 << QStringLiteral("Sensor 114, IC U102") << QPoint(132, 184);
    QTest::newRow("36") << 36 << QStringLiteral("Sensor 113, IC U102") << QPoint(154, 184);
    QTest::newRow("37") << 37 << QStringLiteral("Sensor 112, IC U102") << QPoint(174, 184);
    QTest::newRow("48") << 48 << QStringLiteral("Sensor 101, IC U102") << QPoint(416, 184);
}

void TestWindowTestRVS::indicatorNamesAndPlaces()
{
    QFETCH(int, n);
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    Rig rig;
    WindowTestRVS *window = rig.openTestWindow();
    OvalIndicator *oval = sensor(window, n);
    QCOMPARE(oval->toolTip(), name);
    QCOMPARE(oval->accessibleName(), name);
    QCOMPARE(oval->geometry(), QRect(place, QSize(10, 10)));
    QCOMPARE(oval->parentWidget(), window);
}

void TestWindowTestRVS::captions_data()
{
    // Taal 1 to 4 select Dutch, German, English and French. Any other value leaves the texts set
    // at design time.
    QTest::addColumn<int>("taal");
    QTest::addColumn<QStringList>("texts"); // title, start, reset, sound, heading
    QTest::newRow("1 Dutch") << 1
                             << QStringList {"RVS testen", "Start testen/draaien", "Reset sensors", "Geluid aan",
                                             "RVS sensor test"};
    QTest::newRow("2 German") << 2
                              << QStringList {"RVS Sensor Pr\u00fcfung", "Start pr\u00fcfen/drehen", "Sensor resetten",
                                              "Ton", "RVS Sensor Pr\u00fcfung"};
    QTest::newRow("3 English") << 3
                               << QStringList {"RVS test", "Start testing/turning", "Reset sensors", "Sound on",
                                               "RVS sensor test"};
    QTest::newRow("4 French") << 4
                              << QStringList {"Test du RVS", "Tester/tourner", "Effacer capteurs", "Son activ\u00e9",
                                              "Test du capteur RVS"};
    QTest::newRow("5 unknown keeps the design texts")
        << 5 << QStringList {"Untitled", "Start draaien", "Reset sensors", "Geluid", "RVS sensor test."};
}

void TestWindowTestRVS::captions()
{
    QFETCH(int, taal);
    QFETCH(QStringList, texts);
    Rig rig;
    // The language is set before the window opens, and only the captions shown right after opening
    // are checked.
    rig.main.shared().Taal = taal;
    WindowTestRVS *window = rig.openTestWindow();
    const QStringList shown {
        window->windowTitle(),
        child<QPushButton>(window, QStringLiteral("PushStartTesten"))->text(),
        child<QPushButton>(window, QStringLiteral("PushResetSensor"))->text(),
        child<QCheckBox>(window, QStringLiteral("CheckBGeluid"))->text(),
        child<QLabel>(window, QStringLiteral("LabelSensorTest"))->text(),
    };
    QCOMPARE(shown, texts);
}

// The target is one position before the current one, wrapping from 1 to 48. Before any report the
// current position is 0, which gives the same target as 48. For example, current 2 gives target 1.
// Each row's name starts with the frame expected on the wire.
void TestWindowTestRVS::startTurnsOneRevolutionLessOneStep_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("target");
    QTest::newRow("C1 05 03 01 30 00 76 | from 1") << 1 << 48;
    QTest::newRow("C1 05 03 01 01 00 47 | from 2") << 2 << 1;
    QTest::newRow("C1 05 03 01 2F 00 69 | before any report") << 0 << 47;
    QTest::newRow("C1 05 03 01 2F 00 69 | from 48") << 48 << 47;
}

void TestWindowTestRVS::startTurnsOneRevolutionLessOneStep()
{
    QFETCH(int, current);
    QFETCH(int, target);
    Rig rig;
    connectRvc(rig);
    // The handshake failed, and its failure has already been recorded.
    if (QTest::currentTestFailed())
        return;
    // The current position is written straight into shared state instead of being fed as a report.
    rig.main.shared().DraaiPositieHuidig = current;
    start(rig.openTestWindow());
    QCOMPARE(rig.main.shared().DraaiPositieDoel, target);
    QVERIFY(!rig.port->written.isEmpty());
    // The last write is the turn. The operation window's status request goes out before it, so
    // only the last frame is compared, as readable hex.
    QCOMPARE(hexList({rig.port->written.last()}), hexList({bytesOfCurrentTag()}));
}

void TestWindowTestRVS::startOpensOperationWindowFirst()
{
    Rig rig;
    connectRvc(rig);
    if (QTest::currentTestFailed())
        return;
    WindowTestRVS *window = rig.openTestWindow();
    QVERIFY(!rig.operationWindow());
    start(window);

    WindowBedienen *operation = rig.operationWindow();
    QVERIFY(operation);
    QVERIFY(operation->isVisible());
    QVERIFY(rig.main.shared().SchermBedienen);
    // The operation window asks for the status as it opens, before the turn;
    // with nothing else waiting both leave at once.
    QCOMPARE(hexList(rig.port->written), hexList({StatusRequest, QByteArray::fromHex("C10503012F0069")}));
    // The current position is 0 here, so the target is 47. That target shows up in the target
    // field, in the red position label and with the right-hand oval active.
    QCOMPARE(child<ColourField>(operation, QStringLiteral("TextFDoel"))->text(), QStringLiteral("47"));
    QCOMPARE(operation->ovalLinksFill(), Grey);
    QCOMPARE(operation->ovalRechtsFill(), Yellow);
    QCOMPARE(operation->positionLabelColour(47), Red);
    auto *status = child<ColourField>(operation, QStringLiteral("TextFStatus"));
    QCOMPARE(status->text(), rig.main.shared().TekstStart);
    QCOMPARE(status->background(), StartedStatus);
    QVERIFY(rig.main.shared().SensorTest);
    QCOMPARE(positionsShowing(window, Silver), allPositions());

    // The answer to the status request releases nothing more.
    rig.port->written.clear();
    // This feeds a status reply. No further frames may follow it, which shows that nothing is left
    // waiting in the outgoing queue.
    rig.port->feed(Datagram::frame(3, {0, 1}));
    QVERIFY(rig.port->written.isEmpty());
}

void TestWindowTestRVS::startTurnsRightAfterLeftWasChosen()
{
    Rig rig;
    connectRvc(rig);
    if (QTest::currentTestFailed())
        return;
    // The operation window is opened directly so that left can be chosen before the test starts.
    // DraaiRichting 2 stands for left and 1 for right.
    rig.main.PushbRVCBedienen_Action();
    WindowBedienen *operation = rig.operationWindow();
    QVERIFY(operation);
    child<QPushButton>(operation, QStringLiteral("BtnLinks"))->click();
    QCOMPARE(rig.main.shared().DraaiRichting, 2);
    QCOMPARE(operation->ovalRechtsFill(), Grey);
    // With current position 10 the expected target is 9. The port is cleared so that only the turn
    // frame remains to compare.
    rig.main.shared().DraaiPositieHuidig = 10;
    rig.port->written.clear();

    start(rig.openTestWindow());
    QCOMPARE(rig.main.shared().DraaiRichting, 1);
    QCOMPARE(operation->ovalLinksFill(), Grey);
    QCOMPARE(operation->ovalRechtsFill(), Yellow);
    // Only the turn is written, because the operation window was already open and its status
    // request was cleared.
    QCOMPARE(hexList(rig.port->written), hexList({QByteArray::fromHex("C105030109004F")}));
}

void TestWindowTestRVS::startWithoutConnectionSendsNoTurn()
{
    Rig rig;
    WindowTestRVS *window = rig.openTestWindow();
    start(window);

    // The test still starts without a link. The board and the operation window change just as they
    // do when connected.
    QVERIFY(rig.main.shared().SensorTest);
    QCOMPARE(positionsShowing(window, Silver), allPositions());
    WindowBedienen *operation = rig.operationWindow();
    QVERIFY(operation);
    QCOMPARE(child<ColourField>(operation, QStringLiteral("TextFDoel"))->text(), QStringLiteral("47"));
    QCOMPARE(operation->ovalRechtsFill(), Yellow);
    QCOMPARE(operation->positionLabelColour(47), Red);
    QCOMPARE(child<ColourField>(operation, QStringLiteral("TextFStatus"))->background(), StartedStatus);
    // Only the operation window's own status request goes out; the sender
    // does not look at the link.
    QCOMPARE(hexList(rig.port->written), hexList({StatusRequest}));
    // No message box is raised about the missing link.
    QVERIFY(rig.desktop.messages.isEmpty());
}

void TestWindowTestRVS::reportMarksItsSensor_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addColumn<int>("beeps");
    // Each row's name holds the report frame for position 17. No handshake happens in this test,
    // yet the fed report is still read.
    QTest::newRow("C1 0A 02 01 11 59 | sound on") << true << 1;
    QTest::newRow("C1 0A 02 01 11 59 | sound off") << false << 0;
}

void TestWindowTestRVS::reportMarksItsSensor()
{
    QFETCH(bool, sound);
    QFETCH(int, beeps);
    Rig rig;
    WindowTestRVS *window = rig.openTestWindow();
    start(window);
    // Clicking the box is what sets SensorTestGeluid, and only a set flag makes a report beep.
    if (sound)
        child<QCheckBox>(window, QStringLiteral("CheckBGeluid"))->click();
    QCOMPARE(rig.main.shared().SensorTestGeluid, sound);

    rig.port->feed(bytesOfCurrentTag());
    QCOMPARE(rig.main.shared().DraaiPositieHuidig, 17);
    // Only the reported position turns red. The other 47 stay silver.
    QCOMPARE(positionsShowing(window, Red), QList<int> {17});
    QCOMPARE(sensor(window, 17)->toolTip(), QStringLiteral("Sensor 216, IC U202"));
    QCOMPARE(positionsShowing(window, Silver).size(), 47);
    QCOMPARE(rig.desktop.beeps, beeps);
}

void TestWindowTestRVS::reportOffTheTrackMarksNothing_data()
{
    QTest::addColumn<int>("position");
    // Positions 0 and 49 still update DraaiPositieHuidig but light no indicator.
    QTest::newRow("C1 0A 02 01 00 48 | position 0") << 0;
    QTest::newRow("C1 0A 02 01 31 79 | position 49") << 49;
}

void TestWindowTestRVS::reportOffTheTrackMarksNothing()
{
    QFETCH(int, position);
    Rig rig;
    WindowTestRVS *window = rig.openTestWindow();
    start(window);
    rig.port->feed(bytesOfCurrentTag());
    QCOMPARE(rig.main.shared().DraaiPositieHuidig, position);
    QCOMPARE(positionsShowing(window, Silver), allPositions());

    // The board still works for the reports that follow.
    rig.port->feed(report(48));
    QCOMPARE(positionsShowing(window, Red), QList<int> {48});
}

void TestWindowTestRVS::resetMidTurnClearsTheBoard()
{
    Rig rig;
    WindowTestRVS *window = rig.openTestWindow();
    auto *reset = child<QPushButton>(window, QStringLiteral("PushResetSensor"));
    // Reset before a start also turns the white board silver.
    reset->click();
    QCOMPARE(positionsShowing(window, Silver), allPositions());

    start(window);
    // Three reports arriving in one chunk are each handled.
    rig.port->feed(report(1) + report(2) + report(3));
    QCOMPARE(positionsShowing(window, Red), (QList<int> {1, 2, 3}));

    // Resetting mid-turn clears the marks but keeps SensorTest set. The next reports mark the
    // board again from scratch.
    reset->click();
    QCOMPARE(positionsShowing(window, Silver), allPositions());
    rig.port->feed(report(4));
    rig.port->feed(report(5));
    QCOMPARE(positionsShowing(window, Red), (QList<int> {4, 5}));
    QVERIFY(rig.main.shared().SensorTest);
}

void TestWindowTestRVS::closingDuringTestThenReportReopens()
{
    Rig rig;
    // A QPointer is used because the window may be gone once it is closed.
    QPointer<WindowTestRVS> first = rig.openTestWindow();
    start(first);
    child<QCheckBox>(first, QStringLiteral("CheckBGeluid"))->click();
    rig.port->feed(report(5));
    QCOMPARE(sensor(first, 5)->fill(), Red);
    QCOMPARE(rig.desktop.beeps, 1);

    // Closing clears SchermRVSTesten and re-enables the navigation and close buttons. The test
    // itself keeps running.
    first->close();
    QVERIFY(!rig.testWindow());
    QVERIFY(!rig.main.shared().SchermRVSTesten);
    QVERIFY(rig.navigationButton()->isEnabled());
    QVERIFY(rig.main.closeButtonEnabled());
    // Closing ends neither the test nor the beeping.
    QVERIFY(rig.main.shared().SensorTest);
    QVERIFY(rig.main.shared().SensorTestGeluid);

    // A report that arrives while no test window is open brings up a new one. It shows only that
    // report in red on an otherwise white board, so earlier marks are gone.
    rig.port->feed(report(6));
    WindowTestRVS *second = rig.testWindow();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QVERIFY(rig.main.shared().SchermRVSTesten);
    QVERIFY(!rig.navigationButton()->isEnabled());
    QCOMPARE(positionsShowing(second, Red), QList<int> {6});
    QCOMPARE(positionsShowing(second, White).size(), 47);
    // A new window shows a clear box although beeping is still on.
    QVERIFY(!child<QCheckBox>(second, QStringLiteral("CheckBGeluid"))->isChecked());
    // The second beep shows that SensorTestGeluid still rules even though the new box is
    // unchecked.
    QCOMPARE(rig.desktop.beeps, 2);
}

// A full application object is needed because the tests create widgets.
QTEST_MAIN(TestWindowTestRVS)
#include "tst_windowtestrvs.moc"
