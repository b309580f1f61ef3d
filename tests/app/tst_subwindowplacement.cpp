/*
 * Checks where the main window places its operation, settings and sensor test windows, whether
 * they are opened by a button or by a reply fed into an in-memory serial port. Each test builds a
 * Rig, which shows the main window at a fixed spot so every expected position can be written as a
 * constant. Each sub-window's position is then read back through placeOf. The data-driven test
 * sets up one of the Before states, feeds one framed reply, and compares all three positions, with
 * (-1, -1) standing for a window that is not open.
 */
#include <app/WindowMain.h>
#include <link/Datagram.h>
#include <operation/WindowBedienen.h>
#include <sensortest/WindowTestRVS.h>
#include <settings/WindowRVCInstellen.h>
#include <tests/support/FakeSerialPort.h>
#include <tests/support/RecordingDesktop.h>

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The main window's x of 100 is the base of First and Second below; moving it would shift every
// expected position.
constexpr QPoint MainAt {100, 50};
constexpr int OperationWidth = WindowBedienen::Width;
// Right of the main window, and right of the operation window.
constexpr int First = 100 + 324;
// Worked: First is 424 and Second is 428 + WindowBedienen::Width, four pixels past the right edge
// of an operation window standing at First.
constexpr int Second = 100 + 328 + OperationWidth;

// Where a window stands; (-1, -1) when it is not open.
QPoint placeOf(QWidget *window)
{
    // A null pointer, as existing<>() can give, and a hidden window both read as (-1, -1), so a
    // test cannot tell them apart.
    return window && window->isVisible() ? window->pos() : QPoint(-1, -1);
}

// The real main window, shown at a known place, on a serial port in memory.
struct Rig
{
    // Members are built in declaration order: desktop, then the fake port, then the main window,
    // which takes ownership of the port through the unique_ptr. port stays a plain pointer for
    // feeding replies and is valid only while main lives. The second argument gives the main
    // window an empty port list.
    Rig()
        : port(new FakeSerialPort)
        , main(std::unique_ptr<SerialPortService>(port), [] { return QList<PortEntry> {}; })
    {
        // Moved before it is shown, so sub-windows are placed relative to the known MainAt.
        main.move(MainAt);
        main.show();
    }

    QPoint operation() { return placeOf(main.windows().existing<WindowBedienen>()); }
    QPoint settings() { return placeOf(main.windows().existing<WindowRVCInstellen>()); }
    QPoint sensorTest() { return placeOf(main.windows().existing<WindowTestRVS>()); }

    RecordingDesktop desktop;
    FakeSerialPort *port;
    WindowMain main;
};

// SensorTestClosedDuringTest keeps the running flag set while the sensor test window is closed.
enum class Before { Nothing, OperationOpen, SensorTestRunning, SensorTestClosedDuringTest };

} // namespace

class TestSubWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, so whatever WindowBedienen's memories kept
    // from an earlier test is cleared first.
    void init() { WindowBedienen::resetMemories(); }

    void sensorTestStartOpensOperationWindowInItsPlace();
    void replyLeavesAnOpenWindowWhereTheUserPutIt();
    void windowOpenedByReplyStandsInItsPlace_data();
    void windowOpenedByReplyStandsInItsPlace();
};

void TestSubWindowPlacement::sensorTestStartOpensOperationWindowInItsPlace()
{
    Rig rig;
    // Settings, then sensor test: both take the first place, so they stand on top of one another
    // at First.
    rig.main.PushbRVCInstellen_Action();
    rig.main.PushbRVSTesten_Action();
    QCOMPARE(rig.sensorTest(), QPoint(First, 50));

    auto *sensorTest = rig.main.windows().existing<WindowTestRVS>();
    sensorTest->findChild<QPushButton *>(QStringLiteral("PushStartTesten"))->click();
    // The operation window takes the first place; the windows that stood
    // there make room, as for the operation window's own button.
    QCOMPARE(rig.operation(), QPoint(First, 50));
    QCOMPARE(rig.sensorTest(), QPoint(Second, 50));
    QCOMPARE(rig.settings(), QPoint(Second, 50));

    // With the operation window gone, both windows move back to the first place.
    rig.main.windows().close<WindowBedienen>();
    QCOMPARE(rig.sensorTest(), QPoint(First, 50));
    QCOMPARE(rig.settings(), QPoint(First, 50));
}

void TestSubWindowPlacement::replyLeavesAnOpenWindowWhereTheUserPutIt()
{
    Rig rig;
    rig.main.PushbRVCBedienen_Action();
    // Moved by hand to a spot no placement rule would choose, so any move back would show.
    rig.main.windows().existing<WindowBedienen>()->move(700, 300);
    // The frame the data-driven test calls a status answer, which opens a closed operation window;
    // here the window is already open.
    rig.port->feed(Datagram::frame(3, {0, 7}));
    QCOMPARE(rig.operation(), QPoint(700, 300));
}

void TestSubWindowPlacement::windowOpenedByReplyStandsInItsPlace_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QPoint>("operation");
    QTest::addColumn<QPoint>("settings");
    QTest::addColumn<QPoint>("sensorTest");
    const QPoint closed(-1, -1);
    const QByteArray version = Datagram::frame(0x14, {1, 4, 12});
    const QByteArray blockA = Datagram::frame(0x33, {50, 50, 3, 0, 3, 50, 10, 15});
    const QByteArray status = Datagram::frame(3, {0, 7});
    const QByteArray report = Datagram::frame(10, {1, 17});

    QTest::newRow("version reply opens the settings window")
        << Before::Nothing << version << closed << QPoint(First, 50) << closed;
    QTest::newRow("settings reply opens the settings window beside the operation window")
        << Before::OperationOpen << blockA << QPoint(First, 50) << QPoint(Second, 50) << closed;
    QTest::newRow("status answer opens the operation window")
        << Before::Nothing << status << QPoint(First, 50) << closed << closed;
    QTest::newRow("position report opens the operation window beside the sensor test")
        << Before::SensorTestRunning << report << QPoint(First, 50) << closed << QPoint(Second, 50);
    QTest::newRow("position report reopens the closed sensor test window")
        << Before::SensorTestClosedDuringTest << report << QPoint(First, 50) << closed << QPoint(Second, 50);
}

void TestSubWindowPlacement::windowOpenedByReplyStandsInItsPlace()
{
    QFETCH(Before, before);
    QFETCH(QByteArray, reply);
    QFETCH(QPoint, operation);
    QFETCH(QPoint, settings);
    QFETCH(QPoint, sensorTest);
    Rig rig;
    switch (before) {
    case Before::Nothing:
        break;
    case Before::OperationOpen:
        rig.main.PushbRVCBedienen_Action();
        break;
    case Before::SensorTestRunning:
        rig.main.PushbRVSTesten_Action();
        // The shared SensorTest flag is set by hand after the window opens; the rows rely on it
        // being true when the report arrives.
        rig.main.shared().SensorTest = true;
        break;
    case Before::SensorTestClosedDuringTest:
        rig.main.PushbRVSTesten_Action();
        rig.main.shared().SensorTest = true;
        // The flag stays true while the window is closed, and the expected row has the report open
        // the window again at Second.
        rig.main.windows().close<WindowTestRVS>();
        break;
    }

    rig.port->feed(reply);
    QCOMPARE(rig.operation(), operation);
    QCOMPARE(rig.settings(), settings);
    QCOMPARE(rig.sensorTest(), sensorTest);
}

QTEST_MAIN(TestSubWindowPlacement)
#include "tst_subwindowplacement.moc"
