// The link's faults as the user meets them, through the real main window
// and the real sub-windows: an emergency stop that must always go out,
// settings sets that must never be cut, and replies that reach windows
// the user has closed.
#include <app/WindowMain.h>
#include <link/Datagram.h>
#include <link/Protocol.h>
#include <tests/support/ControlLookup.h>
#include <tests/support/FakeSerialPort.h>
#include <tests/support/RecordingDesktop.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

const QByteArray Connect = Datagram::frame(Protocol::CmdVerbinden);
const QByteArray EmergencyStop = Datagram::frame(Protocol::CmdStop, {Protocol::StopEmergency});
const QByteArray StatusRequest = Datagram::frame(Protocol::CmdStatusVragen);
const QString RvcNotAnswering = QStringLiteral("Zet eerst de RVC aan!");

using ControlLookup::child;

QWidget *topLevel(const char *name)
{
    return ControlLookup::topLevel(QString::fromLatin1(name));
}

void press(QWidget *window, const char *button)
{
    auto *push = child<QPushButton>(window, button);
    QVERIFY2(push && push->isEnabled(), button);
    QTest::mouseClick(push, Qt::LeftButton);
}

// The real main window over a port in memory, as the user drives it.
struct Rig
{
    Rig()
        : port(new FakeSerialPort)
        , main(std::unique_ptr<SerialPortService>(port), [] {
            return QList<PortEntry> {{"usb", "/dev/ttyUSB0"}};
        })
    {
        main.show();
    }

    // Opens the port and lets the RVC answer the connect request.
    void connectRvc()
    {
        // The port list fills in once the window has shown its first frame.
        auto *ports = child<QComboBox>(&main, "ComboBSerialPort");
        QTRY_COMPARE(ports->count(), 1);
        ports->setCurrentIndex(0);
        press(&main, "PushBCommAan");
        // After the start timer, so nothing more is queued behind a test's back.
        QTRY_VERIFY(port->written.contains(Connect));
        port->feed(Connect);
        QVERIFY(main.shared().RvcOpen);
    }

    RecordingDesktop desktop;
    FakeSerialPort *port;
    WindowMain main;
};

} // namespace

class TestLinkFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup();
    void emergencyStopGoesOutAtEveryPress();
    void emergencyStopOvertakesWaitingRows();
    void settingsSetsAreQueuedWholeOrNotAtAll();
    void repliesReopenClosedWindows_data();
    void repliesReopenClosedWindows();
};

void TestLinkFaults::cleanup()
{
    // Windows closed by a rig delete themselves later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestLinkFaults::emergencyStopGoesOutAtEveryPress()
{
    Rig rig;
    SharedState &state = rig.main.shared();
    rig.main.PushbRVCBedienen_Action();
    QWidget *operation = topLevel("WindowBedienen");
    QVERIFY(operation);

    // Pressed before there is a link: the stop reaches no RVC.
    press(operation, "BtnNoodstop");
    QCOMPARE(state.NoodstopStatus, EmergencyStopState::Requested);

    // Connected now, the RVC never got that stop: the next press sends it.
    rig.connectRvc();
    rig.port->written.clear();
    press(operation, "BtnNoodstop");
    QCOMPARE(rig.port->written, QByteArrayList {EmergencyStop});

    // The link is lost before the RVC reports; on the next link it still stops.
    emit rig.port->deviceLost();
    QVERIFY(!state.CommOpen);
    rig.connectRvc();
    rig.port->written.clear();
    press(operation, "BtnNoodstop");
    QCOMPARE(rig.port->written, QByteArrayList {EmergencyStop});

    // Only the RVC's report allows the release.
    rig.port->feed(Datagram::frame(Protocol::CmdPositieMelding, {Protocol::MotorEmergency, 7}));
    QCOMPARE(state.NoodstopStatus, EmergencyStopState::Reported);
    rig.port->written.clear();
    press(operation, "BtnNoodstop");
    QCOMPARE(rig.port->written, QByteArrayList {Datagram::frame(Protocol::CmdNoodstopOpheffen)});
    QCOMPARE(state.NoodstopStatus, EmergencyStopState::None);
    operation->close();
}

void TestLinkFaults::emergencyStopOvertakesWaitingRows()
{
    Rig rig;
    SharedState &state = rig.main.shared();
    rig.connectRvc();
    rig.main.PushbRVCBedienen_Action();
    QWidget *operation = topLevel("WindowBedienen");
    // The RVC has stopped answering and the queue is full.
    while (!state.BufferUit.isFull())
        QVERIFY(state.BufferUit.append(Protocol::CmdDraaiNaar, {1, state.BufferUit.BufferUitTeller() + 1, 0}));
    rig.port->written.clear();

    press(operation, "BtnNoodstop");

    QCOMPARE(rig.port->written, QByteArrayList {EmergencyStop});
    QCOMPARE(state.BufferUit.BufferUitTeller(), 10);
    for (int row = 1; row <= 10; ++row)
        QCOMPARE(state.BufferUit.row(row)[4], row);
    operation->close();
}

void TestLinkFaults::settingsSetsAreQueuedWholeOrNotAtAll()
{
    Rig rig;
    SharedState &state = rig.main.shared();
    rig.connectRvc();
    rig.port->written.clear();
    // The RVC falls silent; opening the window sends the version request and
    // leaves the two block requests waiting.
    rig.main.PushbRVCInstellen_Action();
    QWidget *settings = topLevel("WindowRVCInstellen");
    QVERIFY(settings);
    QCOMPARE(state.BufferUit.BufferUitTeller(), 2);

    // Each whole fetch sends one row and leaves two more: 4, 6, 8 waiting.
    for (int fetch = 0; fetch < 3; ++fetch)
        press(settings, "BtnHaalWaardenOp");
    QCOMPARE(state.BufferUit.BufferUitTeller(), 8);
    QVERIFY(rig.desktop.messages.isEmpty());

    // No room for three rows: the whole fetch is refused and nothing is sent.
    const QByteArrayList writtenBefore = rig.port->written;
    press(settings, "BtnHaalWaardenOp");
    QCOMPARE(rig.desktop.messages, QStringList {RvcNotAnswering});
    QCOMPARE(state.BufferUit.BufferUitTeller(), 8);
    QCOMPARE(rig.port->written, writtenBefore);

    // Room for both blocks: the save goes in whole; then there is none.
    press(settings, "BtnBewaarInstellingen");
    QCOMPARE(state.BufferUit.BufferUitTeller(), 9);
    press(settings, "BtnBewaarInstellingen");
    QCOMPARE(rig.desktop.messages, (QStringList {RvcNotAnswering, RvcNotAnswering}));
    QCOMPARE(state.BufferUit.BufferUitTeller(), 9);

    // What the RVC gets once it answers again: whole sets only.
    QByteArrayList line = rig.port->written;
    while (const auto row = state.BufferUit.takeOldest())
        line << *row;
    QStringList codes;
    for (const QByteArray &datagram : line)
        codes << QString::number(datagram.at(1)) + (datagram.at(2) > 0 ? QStringLiteral("w") : QString());
    QCOMPARE(codes.join(' '), QStringLiteral("20 51 52 20 51 52 20 51 52 20 51 52 51w 52w"));
    settings->close();
}

void TestLinkFaults::repliesReopenClosedWindows_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("window");
    const auto row = [](const QByteArray &reply, const char *window) {
        QTest::newRow(reply.toHex(' ').toUpper().constData()) << reply << QByteArray(window);
    };
    row(Datagram::frame(Protocol::CmdVersieVragen, {1, 5, 12}), "WindowRVCInstellen");
    row(Datagram::frame(Protocol::CmdInstellingenA, {50, 50, 3, 20, 3, 50, 10, 15}), "WindowRVCInstellen");
    row(Datagram::frame(Protocol::CmdInstellingenB, {0, 0, 127, 50, 50}), "WindowRVCInstellen");
    row(Datagram::frame(Protocol::CmdStatusVragen, {0, 12}), "WindowBedienen");
    row(Datagram::frame(Protocol::CmdBrugPoling), "WindowBedienen");
    row(Datagram::frame(Protocol::CmdPositieMelding, {1, 12}), "WindowBedienen");
}

void TestLinkFaults::repliesReopenClosedWindows()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, window);
    Rig rig;
    rig.connectRvc();
    // Opened once by the user and closed again.
    if (window == "WindowBedienen")
        rig.main.PushbRVCBedienen_Action();
    else
        rig.main.PushbRVCInstellen_Action();
    QWidget *first = topLevel(window.constData());
    QVERIFY(first);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(topLevel(window.constData()), nullptr);

    rig.port->feed(reply);

    QWidget *reopened = topLevel(window.constData());
    QVERIFY(reopened);
    if (window == "WindowBedienen") {
        QCOMPARE(rig.main.shared().SchermBedienen, true);
        QVERIFY(!child(&rig.main, "PushbRVCBedienen")->isEnabled());
    } else {
        QCOMPARE(rig.main.shared().SchermInstellenRVC, true);
        QVERIFY(!child(&rig.main, "PushbRVCInstellen")->isEnabled());
    }
    reopened->close();
}

QTEST_MAIN(TestLinkFaults)
#include "tst_linkfaults.moc"
