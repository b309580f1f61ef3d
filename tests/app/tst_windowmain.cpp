/*
 * Drives the main window through its widgets, its public action slots, a FakeSerialPort or a real
 * pseudo terminal, and a port-listing lambda. The cases check start-up defaults, restoring
 * language and port from the preferences file, the connect and disconnect exchange, error
 * messages, recaptioning on a flag click, where sub-windows stand, and when the port list fills.
 * Each WindowMain takes ownership of its port and keeps the lambda, so a test can change what the
 * lambda returns between showing the window and pressing Start to model adapters being plugged or
 * pulled. RecordingDesktop collects message boxes instead of showing them, so cases can compare
 * their texts. init deletes the preferences file before every case, so each case begins with no
 * saved choices.
 */
#include <app/PictureCanvas.h>
#include <app/Preferences.h>
#include <app/WindowMain.h>
#include <link/Datagram.h>
#include <link/Protocol.h>
#include <operation/WindowBedienen.h>
#include <platform/OvalIndicator.h>
#include <platform/QtSerialPortService.h>
#include <tests/support/CaptionTexts.h>
#include <tests/support/ControlLookup.h>
#include <tests/support/FakeSerialPort.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/RecordingDesktop.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <map>
#include <memory>

// Lets PortEntry, and lists of it, be held in a QVariant so they can serve as a QTest data column
// and be fetched with QFETCH.
Q_DECLARE_METATYPE(PortEntry)

namespace {

// The exact bytes the tests expect the window to send for a connect request, and that they feed
// back as the RVC's answer to complete the handshake.
const QByteArray Connect = QByteArray::fromHex("C1010040");
// Counterpart of Connect for ending the link; the window stays open until these same bytes come
// back.
const QByteArray Disconnect = QByteArray::fromHex("C1020043");

using ControlLookup::child;
using ControlLookup::topLevel;

// Reads the colour an OvalIndicator, found by its object name, is currently filled with; the tests
// use it to read the red, green and grey states.
QColor fill(QWidget *window, const char *name)
{
    return child<OvalIndicator>(window, name)->fill();
}

// The text a caption row ends up in on an open window.
QString shownText(WindowMain &main, QWidget *window, const CaptionText &row)
{
    // Title rows are read from the window title whatever the window; the three main-window texts
    // below live in shared state rather than in a widget, so they are read from there.
    const QLatin1StringView target(row.target);
    if (target == QLatin1StringView(Captions::Title))
        return window->windowTitle();
    if (row.window == Captions::Window::Main) {
        if (target == QLatin1StringView("TekstStart"))
            return main.shared().TekstStart;
        if (target == QLatin1StringView("TekstStop"))
            return main.shared().TekstStop;
        if (target == QLatin1StringView("TekstNoodstop"))
            return main.shared().TekstNoodstop;
    }
    // The operation window exposes its emergency-stop texts through accessors, so these two rows
    // are read that way and never by child lookup.
    if (auto *operation = qobject_cast<WindowBedienen *>(window)) {
        if (target == QLatin1StringView("TekstNoodstop"))
            return operation->tekstNoodstop();
        if (target == QLatin1StringView("TekstOpheffenNoodstop"))
            return operation->tekstOpheffenNoodstop();
    }
    // Any other row names a child by object name. A missing child, or one that is not a button,
    // label or line edit, yields the placeholder, which then fails the caption comparison as a
    // visible mismatch instead of crashing.
    QWidget *control = window->findChild<QWidget *>(target);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *field = qobject_cast<QLineEdit *>(control))
        return field->text();
    return QStringLiteral("<no control>");
}

// Puts text where the tool looks for its preferences at start.
bool writePreferences(const QByteArray &text)
{
    // Creates the preferences folder first, then writes; the && chain stops at the first failing
    // step, and a short write also returns false so the test fails before the window starts.
    QFile preferences(Preferences::filePath());
    return QDir().mkpath(Preferences::folder()) && preferences.open(QIODevice::WriteOnly)
        && preferences.write(text) == text.size();
}

// Shows the window as the application does and waits for its port list,
// which fills in right after the first frame.
bool showWithPorts(WindowMain &window, int rows)
{
    // The window is shown first because the port list only fills after the first frame has
    // painted.
    window.show();
    auto *ports = child<QComboBox>(&window, "ComboBSerialPort");
    // Waits, up to QTest's default timeout, until the combo holds exactly rows entries; it returns
    // false if that count is never reached.
    return QTest::qWaitFor([&] { return ports->count() == rows; });
}

// Remembers which widgets have painted.
class PaintWatch : public QObject
{
public:
    // Only widgets visible relative to the window when this runs are watched, because hidden
    // controls never paint and would keep allPainted false forever. It must therefore be built
    // before show so the first paint of each widget is caught.
    explicit PaintWatch(QWidget *window)
    {
        const auto widgets = window->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (widget->isVisibleTo(window)) {
                watched_.append(widget);
                widget->installEventFilter(this);
            }
        }
    }

    // Every control that shows on the window has painted at least once.
    bool allPainted() const { return painted_.size() == watched_.size(); }
    // Lets a test check that enough widgets are watched, so allPainted is not trivially true.
    int watched() const { return int(watched_.size()); }

protected:
    // Records each watched widget once on its first paint, so the size comparison in allPainted
    // holds; returning false lets every event reach the widget unchanged.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted_.contains(object))
            painted_.append(object);
        return false;
    }

private:
    QList<QObject *> watched_;
    QList<QObject *> painted_;
};

} // namespace

// Qt Test runs the private slots as test functions, with init before each; every _data slot fills
// the table for the slot of the same name, which then runs once per row.
class TestWindowMain : public QObject
{
    Q_OBJECT
private slots:
    // In test mode QStandardPaths resolves writable locations to test folders, so writing and
    // deleting preferences here leaves the user's own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Every case starts as the first start after installation.
    void init() { QFile::remove(Preferences::filePath()); }
    void startsInDutchWithNothingSelected();
    void restartRestoresTheLanguage_data();
    void restartRestoresTheLanguage();
    void restartSelectsTheRememberedPort_data();
    void restartSelectsTheRememberedPort();
    void malformedPreferencesStartInDutch_data();
    void malformedPreferencesStartInDutch();
    void startOpensThePortTheRowShowed_data();
    void startOpensThePortTheRowShowed();
    void messageRaisedMidReadShowsAfterTheRead();
    void connectsAndDisconnectsOverPseudoTerminal();
    void pressWithoutPortShowsMessage();
    void portThatCannotOpenShowsReason();
    void pulledAdapterClosesLinkAndAllowsReconnect();
    void pulledPseudoTerminalClosesLink();
    void flagsRecaptionOpenWindowsAndWritePreferences();
    void everyWindowShowsItsCaptions_data();
    void everyWindowShowsItsCaptions();
    void subWindowsStandBesideTheMainWindow();
    void closeIsRefusedWhileSubWindowOpen();
    void portListFillsRightAfterTheFirstFrame();
    void portListOpensCompleteBeforeTheFirstFrame_data();
    void portListOpensCompleteBeforeTheFirstFrame();
};

// With no preferences file, the window must come up Dutch, with the Dutch flag active, three
// buttons hidden and disabled, both status ovals red and no port selected.
void TestWindowMain::startsInDutchWithNothingSelected()
{
    // The listing lambda is not called in the constructor; it only runs once the first frame has
    // painted, which is why the combo is checked after showWithPorts.
    WindowMain window(std::make_unique<FakeSerialPort>(), [] {
        return QList<PortEntry> {{"a", "/dev/a"}, {"b", "/dev/b"}};
    });
    QCOMPARE(window.windowTitle(), QStringLiteral("Railvox Turntable Control"));
    QCOMPARE(window.size(), QSize(320, 598));
    QCOMPARE(window.shared().Taal, 1);
    QCOMPARE(window.shared().TekstStart, QStringLiteral("Start"));
    QCOMPARE(window.shared().TekstStop, QStringLiteral("Stop"));
    QCOMPARE(window.shared().TekstNoodstop, QStringLiteral("Noodstop"));
    QCOMPARE(window.shared().BufferUit.BufferUitTeller(), 0);
    QCOMPARE(window.shared().DraaiRichting, 1);
    QCOMPARE(child<PictureCanvas>(&window, "CanvasNL")->pictureName(), QStringLiteral("nederlandsevlagH.png"));
    QCOMPARE(child<PictureCanvas>(&window, "CanvasDE")->pictureName(), QStringLiteral("duitsevlagD.jpg"));
    QCOMPARE(child<PictureCanvas>(&window, "CanvasUK")->pictureName(), QStringLiteral("engelsevlagD.jpg"));
    QCOMPARE(child<PictureCanvas>(&window, "CanvasFr")->pictureName(), QStringLiteral("fransevlagD.png"));
    QVERIFY(!child(&window, "CanvasFr")->isHidden());
    QVERIFY(child(&window, "CanvasFr")->isEnabled());
    QCOMPARE(child(&window, "CanvasFr")->toolTip(), QStringLiteral("Francais"));
    for (const char *hidden : {"PushbInformatie", "PushbCanInstellen", "PushbUpdate"}) {
        QVERIFY(child(&window, hidden)->isHidden());
        QVERIFY(!child(&window, hidden)->isEnabled());
    }
    QCOMPARE(child<QPushButton>(&window, "PushbRVCBedienen")->text(), QStringLiteral("RVC bedienen"));
    QCOMPARE(child<QPushButton>(&window, "PushbRVCInstellen")->text(), QStringLiteral("RVC instellen"));
    QCOMPARE(child<QPushButton>(&window, "PushbRVSTesten")->text(), QStringLiteral("RVC testen"));
    QCOMPARE(child<QLabel>(&window, "LabelMainTitel3")->text(), QStringLiteral("Versie 1 build 1"));
    QCOMPARE(child<QPushButton>(&window, "PushBCommAan")->text(), QStringLiteral("Start"));
    // Red on both ovals means neither the serial link nor the RVC is connected yet.
    QCOMPARE(fill(&window, "OvalRVC"), QColor(255, 0, 0));
    QCOMPARE(fill(&window, "OvalComm"), QColor(255, 0, 0));
    auto *ports = child<QComboBox>(&window, "ComboBSerialPort");
    QVERIFY(showWithPorts(window, 2));
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->itemText(1), QStringLiteral("b"));
    // Nothing is selected, because no preferences file names a row or port to restore.
    QCOMPARE(ports->currentIndex(), -1);
    // The first firing of the activity timers turns both indicators grey.
    QTRY_COMPARE(fill(&window, "OvalLedCommOut"), QColor(100, 100, 100));
    QTRY_COMPARE(fill(&window, "OvalLedCommIn"), QColor(100, 100, 100));
}

// Each row gives a flag, the Taal value it sets, the expected settings button text and the picture
// that flag shows while active. For example CanvasDE starts as duitsevlagD.jpg and must show
// duitsevlagH.jpg once German is active.
void TestWindowMain::restartRestoresTheLanguage_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<int>("taal");
    QTest::addColumn<QString>("settingsButton");
    QTest::addColumn<QString>("activePicture");
    QTest::newRow("1 Dutch") << QByteArray("CanvasNL") << 1 << "RVC instellen"
                             << "nederlandsevlagH.png";
    QTest::newRow("2 German") << QByteArray("CanvasDE") << 2 << "RVC einstellen"
                              << "duitsevlagH.jpg";
    QTest::newRow("3 English") << QByteArray("CanvasUK") << 3 << "RVC configure"
                               << "engelsevlagH.jpg";
    QTest::newRow("4 French") << QByteArray("CanvasFr") << 4 << "R\u00e9gler le RVC"
                              << "fransevlagH.png";
}

// The first window is destroyed in its own scope before the second is built, so the language can
// only carry over through the preferences file on disk.
void TestWindowMain::restartRestoresTheLanguage()
{
    QFETCH(QByteArray, flag);
    QFETCH(int, taal);
    QFETCH(QString, settingsButton);
    QFETCH(QString, activePicture);
    const auto ports = [] { return QList<PortEntry> {{"a", "/dev/a"}}; };
    {
        WindowMain first(std::make_unique<FakeSerialPort>(), ports);
        first.show();
        // Away from the language first, so the click is what is remembered.
        first.flagClicked(taal == 1 ? 3 : 1);
        // The click lands at (5, 5), inside the flag's canvas, so the canvas receives it as a
        // press.
        QTest::mouseClick(child(&first, flag.constData()), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(first.shared().Taal, taal);
    }
    WindowMain again(std::make_unique<FakeSerialPort>(), ports);
    QCOMPARE(again.shared().Taal, taal);
    QCOMPARE(child<QPushButton>(&again, "PushbRVCInstellen")->text(), settingsButton);
    QCOMPARE(child<PictureCanvas>(&again, flag.constData())->pictureName(), activePicture);
    // Opening the sensor test window after the restart checks that sub-windows also start in the
    // restored language, not only the main window.
    again.PushbRVSTesten_Action();
    QWidget *sensorTest = topLevel(QStringLiteral("WindowTestRVS"));
    QVERIFY(sensorTest);
    const char *titles[] = {"RVS testen", "RVS Sensor Pr\u00fcfung", "RVS test", "Test du RVS"};
    // Taal runs from 1 to 4, so taal - 1 picks the title; for German, Taal 2 selects "RVS Sensor
    // Prüfung".
    QCOMPARE(sensorTest->windowTitle(), QString::fromUtf8(titles[taal - 1]));
    sensorTest->close();
}

// The rows show that a saved port is found by its identity, not by its old row. The usbFile case
// remembers row 1 with vendor, product and serial number. With {newcomer, a, usb} the adapter sits
// at row 2 and is selected there. With usbMoved at a new location it is still found at row 1,
// because vendor, product and serial match. An adapter of the same make with serial OTHER999 is
// not taken, and when the remembered port is absent the saved row 1 is not used at all.
void TestWindowMain::restartSelectsTheRememberedPort_data()
{
    const PortEntry a {"a", "/dev/ttyS0"};
    const PortEntry usb {"ttyUSB0", "/dev/ttyUSB0", "0403", "6001", "RVC12345"};
    PortEntry usbMoved = usb;
    usbMoved.name = QStringLiteral("ttyUSB1");
    usbMoved.systemLocation = QStringLiteral("/dev/ttyUSB1");
    PortEntry otherAdapter = usb;
    otherAdapter.serialNumber = QStringLiteral("OTHER999");
    const PortEntry newcomer {"ttyACM0", "/dev/ttyACM0", "2341", "0043", "ABC"};

    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<PortEntry>>("listedAtStart");
    QTest::addColumn<int>("selected");
    const QByteArray usbFile = R"({"Laatste com poort":1,"Poort fabrikant-id":"0403","Poort locatie":"/dev/ttyUSB0",)"
                               R"("Poort product-id":"6001","Poort serienummer":"RVC12345","Taal":1})";
    QTest::newRow("present at its row") << usbFile << QList<PortEntry> {a, usb} << 1;
    QTest::newRow("present, another port listed ahead") << usbFile << QList<PortEntry> {newcomer, a, usb} << 2;
    QTest::newRow("present at another place") << usbFile << QList<PortEntry> {a, usbMoved} << 1;
    QTest::newRow("absent") << usbFile << QList<PortEntry> {a, newcomer} << -1;
    QTest::newRow("another adapter of the same make") << usbFile << QList<PortEntry> {a, otherAdapter} << -1;
    // A port with no serial number is found by its location alone: /dev/ttyS0 sits at row 1 behind
    // newcomer. With only a row saved, that row is used if it exists; row 2 in a two-entry list
    // gives no selection.
    const QByteArray placeFile = R"({"Laatste com poort":0,"Poort locatie":"/dev/ttyS0","Taal":1})";
    QTest::newRow("port without serial number, present") << placeFile << QList<PortEntry> {newcomer, a} << 1;
    QTest::newRow("port without serial number, absent") << placeFile << QList<PortEntry> {newcomer} << -1;
    QTest::newRow("row alone") << QByteArray(R"({"Laatste com poort":1,"Taal":1})") << QList<PortEntry> {a, usb} << 1;
    QTest::newRow("row alone, beyond the list")
        << QByteArray(R"({"Laatste com poort":2,"Taal":1})") << QList<PortEntry> {a, usb} << -1;
}

// Restoring a selection must not open the port or raise any message; the user still has to press
// Start.
void TestWindowMain::restartSelectsTheRememberedPort()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<PortEntry>, listedAtStart);
    QFETCH(int, selected);
    QVERIFY(writePreferences(file));

    RecordingDesktop desktop;
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort *port = owned.get();
    WindowMain window(std::move(owned), [&] { return listedAtStart; });
    QVERIFY(showWithPorts(window, int(listedAtStart.size())));
    QCOMPARE(child<QComboBox>(&window, "ComboBSerialPort")->currentIndex(), selected);
    // Selected, never connected.
    QVERIFY(!port->isOpen());
    QVERIFY(!window.shared().CommOpen);
    QVERIFY(desktop.messages.isEmpty());
}

// Every row must fall back to Dutch with no port selected and no message. Quoted strings are not
// taken as numbers, and -7 and 9 lie outside the row and language ranges. 1e300 and 3e9 do not fit
// a 32-bit int.
void TestWindowMain::malformedPreferencesStartInDutch_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("Taal=3\n");
    QTest::newRow("wrong types") << QByteArray(R"({"Laatste com poort":"1","Taal":"3"})");
    QTest::newRow("out of range") << QByteArray(R"({"Laatste com poort":-7,"Taal":9})");
    QTest::newRow("huge numbers") << QByteArray(R"({"Laatste com poort":1e300,"Taal":3e9})");
    // This file is valid JSON with a valid Taal of 3 but is over four megabytes long. The test
    // still expects Dutch, so a file of this size must be refused as a whole.
    QByteArray huge = R"({"Laatste com poort":0,"Taal":3,"x":")";
    huge += QByteArray(4 * 1024 * 1024, 'x') + R"("})";
    QTest::newRow("huge file") << huge;
}

// The preferences are written before the window is built, because it reads them while it is
// constructed.
void TestWindowMain::malformedPreferencesStartInDutch()
{
    QFETCH(QByteArray, file);
    QVERIFY(writePreferences(file));

    RecordingDesktop desktop;
    WindowMain window(std::make_unique<FakeSerialPort>(), [] {
        return QList<PortEntry> {{"a", "/dev/a"}, {"b", "/dev/b"}};
    });
    QCOMPARE(window.shared().Taal, 1);
    QCOMPARE(child<PictureCanvas>(&window, "CanvasNL")->pictureName(), QStringLiteral("nederlandsevlagH.png"));
    QCOMPARE(child<QPushButton>(&window, "PushbRVCInstellen")->text(), QStringLiteral("RVC instellen"));
    QVERIFY(showWithPorts(window, 2));
    QCOMPARE(child<QComboBox>(&window, "ComboBSerialPort")->currentIndex(), -1);
    QVERIFY(desktop.messages.isEmpty());
}

// Row b, at /dev/ttyUSB1 with serial B2, is chosen, then the ports present when Start is pressed
// change. Start must open the port the row showed, found by identity. A newcomer listed first
// pushes b to row 2, but /dev/ttyUSB1 is still opened. With only b left, row 1 no longer exists
// but b is still found. If b is gone, or serial C3 now sits at its location, nothing opens.
void TestWindowMain::startOpensThePortTheRowShowed_data()
{
    const PortEntry a {"a", "/dev/ttyUSB0", "0403", "6001", "A1"};
    const PortEntry b {"b", "/dev/ttyUSB1", "0403", "6001", "B2"};
    const PortEntry newcomer {"new", "/dev/ttyUSB2", "1a86", "7523", ""};
    PortEntry strangerAtB = b;
    strangerAtB.serialNumber = QStringLiteral("C3");

    // The list as the user saw it, row b chosen; then the ports present
    // when Start is pressed.
    QTest::addColumn<QList<PortEntry>>("atPress");
    QTest::addColumn<QString>("opened");
    QTest::newRow("a port plugged in ahead") << QList<PortEntry> {newcomer, a, b} << "/dev/ttyUSB1";
    QTest::newRow("the port ahead pulled") << QList<PortEntry> {b} << "/dev/ttyUSB1";
    QTest::newRow("the chosen port pulled") << QList<PortEntry> {a, newcomer} << QString();
    QTest::newRow("another adapter at its place") << QList<PortEntry> {a, strangerAtB} << QString();
}

// The lambda captures present by reference, so reassigning it after the row is chosen changes the
// list the window sees when Start asks for ports again.
void TestWindowMain::startOpensThePortTheRowShowed()
{
    QFETCH(QList<PortEntry>, atPress);
    QFETCH(QString, opened);
    RecordingDesktop desktop;
    QList<PortEntry> present {{"a", "/dev/ttyUSB0", "0403", "6001", "A1"}, {"b", "/dev/ttyUSB1", "0403", "6001", "B2"}};
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort *port = owned.get();
    WindowMain window(std::move(owned), [&] { return present; });
    QVERIFY(showWithPorts(window, 2));
    child<QComboBox>(&window, "ComboBSerialPort")->setCurrentIndex(1);
    present = atPress;

    child<QPushButton>(&window, "PushBCommAan")->click();
    // openedLocation stays an empty string when no open was attempted, which is what the refused
    // rows expect; CommOpen must agree with whether anything opened.
    QCOMPARE(port->openedLocation, opened);
    QCOMPARE(window.shared().CommOpen, !opened.isEmpty());
    if (opened.isEmpty()) {
        // A refusal gives one message box whose detail text says the chosen port is no longer
        // present.
        QCOMPARE(desktop.messages, QStringList {QStringLiteral("De seriele poort kan niet geopend worden.")});
        QCOMPARE(desktop.details, QStringList {QStringLiteral("De gekozen poort is niet meer aanwezig.")});
    } else {
        QVERIFY(desktop.messages.isEmpty());
    }
}

// A reply reaches the closed settings window, which opens and asks for its
// set; with the queue too full for the set, the refusal is a message box.
// Its modal loop must not run in the middle of the read: bytes that arrive
// while it shows come after the rest of the read.
void TestWindowMain::messageRaisedMidReadShowsAfterTheRead()
{
    // The window is connected first, then the outgoing queue is filled with status requests until
    // isFull. The settings window, opened by an incoming reply, then has no room for its set and
    // refuses with a message box.
    RecordingDesktop desktop;
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort *port = owned.get();
    WindowMain window(std::move(owned), [] { return QList<PortEntry> {{"a", "/dev/a"}}; });
    QVERIFY(showWithPorts(window, 1));
    child<QComboBox>(&window, "ComboBSerialPort")->setCurrentIndex(0);
    child<QPushButton>(&window, "PushBCommAan")->click();
    // The fake port delivers fed bytes at once, so the RVC counts as connected right after the
    // echoed Connect, with no wait.
    port->feed(Connect);
    QVERIFY(window.shared().RvcOpen);
    while (!window.shared().BufferUit.isFull())
        window.shared().BufferUit.append(Protocol::CmdStatusVragen);

    QStringList processed;
    // Logs each processed datagram as its code and the current position after it, so the order of
    // processing against the message box can be compared.
    connect(&window.link(), &DeviceLink::datagramProcessed, this, [&](int code) {
        processed << QStringLiteral("%1 at %2").arg(code).arg(window.shared().DraaiPositieHuidig);
    });
    QStringList whenShown;
    // Runs while the message box is shown. It snapshots what has been processed so far and feeds
    // one more position report, which must be handled only after the box.
    desktop.whileShowing = [&](const QString &) {
        whenShown = processed;
        port->feed(Datagram::frame(Protocol::CmdPositieMelding, {0, 7}));
    };

    // One read carries three datagrams: a version reply, logged as 20, then position reports
    // carrying 5 and 6, each logged as 10.
    port->feed(Datagram::frame(Protocol::CmdVersieVragen, {1, 5, 12})
               + Datagram::frame(Protocol::CmdPositieMelding, {1, 5})
               + Datagram::frame(Protocol::CmdPositieMelding, {0, 6}));
    // No box appears during the read itself; it is raised afterwards, which the QTRY below waits
    // for.
    QVERIFY(desktop.messages.isEmpty());
    QTRY_COMPARE(desktop.messages, QStringList {QStringLiteral("Zet eerst de RVC aan!")});
    // All three datagrams of the read were handled before the box showed, and the report fed
    // during the box came fourth, leaving the position at 7.
    QCOMPARE(whenShown, (QStringList {"20 at 0", "10 at 5", "10 at 6"}));
    QCOMPARE(processed, (QStringList {"20 at 0", "10 at 5", "10 at 6", "10 at 7"}));
    QCOMPARE(window.shared().DraaiPositieHuidig, 7);

    // The reply opened the settings window, so it is closed here; the operation window is closed
    // only if it was opened too.
    topLevel(QStringLiteral("WindowRVCInstellen"))->close();
    if (QWidget *operation = topLevel(QStringLiteral("WindowBedienen")))
        operation->close();
}

// An empty port pointer is passed and the pseudo terminal's device path is listed, so the open
// goes to a real device node instead of the fake.
void TestWindowMain::connectsAndDisconnectsOverPseudoTerminal()
{
    RecordingDesktop desktop;
    PseudoTerminal rvc;
    QVERIFY(rvc.open());
    WindowMain window({}, [&] { return QList<PortEntry> {{"RVC", rvc.devicePath()}}; });
    auto *ports = child<QComboBox>(&window, "ComboBSerialPort");
    auto *button = child<QPushButton>(&window, "PushBCommAan");
    QVERIFY(showWithPorts(window, 1));
    ports->setCurrentIndex(0);

    QElapsedTimer sincePress;
    sincePress.start();
    // Opening the port alone turns the comm oval green and locks the port combo, but the button
    // keeps its start text until the RVC answers.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(window.shared().CommOpen);
    QCOMPARE(fill(&window, "OvalComm"), QColor(0, 255, 0));
    QVERIFY(!ports->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Start"));

    QTRY_COMPARE(rvc.received(), Connect);
    // The connect request is sent only once the start timer has fired, no sooner than 700 ms after
    // the press.
    QVERIFY2(sincePress.elapsed() >= 700, "the connect request waits for the start timer");
    // Echoing Connect back is the RVC's answer. Once it arrives, the button offers Stop, the RVC
    // oval turns green, and the incoming-activity LED lights red.
    rvc.write(Connect);
    QTRY_VERIFY(window.shared().RvcOpen);
    QCOMPARE(button->text(), QStringLiteral("Stop"));
    QCOMPARE(fill(&window, "OvalRVC"), QColor(0, 255, 0));
    QCOMPARE(fill(&window, "OvalComm"), QColor(0, 255, 0));
    QCOMPARE(fill(&window, "OvalLedCommIn"), QColor(255, 0, 0));

    // Clears what the terminal has received so far, so the next comparison sees only the
    // disconnect request.
    rvc.takeReceived();
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(rvc.received(), Disconnect);
    QVERIFY(window.shared().CommOpen); // open until the RVC answers
    rvc.write(Disconnect);
    // Only the RVC's echoed Disconnect closes the link: the port is closed, both ovals go red, the
    // combo unlocks and the button offers Start again.
    QTRY_VERIFY(!window.shared().CommOpen);
    QVERIFY(!window.shared().RvcOpen);
    QVERIFY(!window.serialPort().isOpen());
    QCOMPARE(fill(&window, "OvalRVC"), QColor(255, 0, 0));
    QCOMPARE(fill(&window, "OvalComm"), QColor(255, 0, 0));
    QVERIFY(ports->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Start"));
    QVERIFY(desktop.messages.isEmpty());
}

// The window is never shown, so the port list never fills and the combo has no selection when
// Start is pressed.
void TestWindowMain::pressWithoutPortShowsMessage()
{
    RecordingDesktop desktop;
    WindowMain window(std::make_unique<FakeSerialPort>(), [] { return QList<PortEntry> {{"a", "/dev/a"}}; });
    window.flagClicked(3); // the message stays Dutch in every language
    QTest::mouseClick(child<QPushButton>(&window, "PushBCommAan"), Qt::LeftButton);
    QCOMPARE(desktop.messages, QStringList {QStringLiteral("Geen poort gekozen. Kies de juiste com poort!")});
    QVERIFY(!window.shared().CommOpen);
}

// The listed path does not exist, so opening it fails. The message's detail text must name that
// path, and the window must stay in its disconnected state.
void TestWindowMain::portThatCannotOpenShowsReason()
{
    RecordingDesktop desktop;
    WindowMain window({}, [] { return QList<PortEntry> {{"gone", "/dev/rvc-config-no-such-port"}}; });
    QVERIFY(showWithPorts(window, 1));
    child<QComboBox>(&window, "ComboBSerialPort")->setCurrentIndex(0);
    QTest::mouseClick(child<QPushButton>(&window, "PushBCommAan"), Qt::LeftButton);
    QCOMPARE(desktop.messages, QStringList {QStringLiteral("De seriele poort kan niet geopend worden.")});
    QVERIFY(desktop.details.first().contains(QLatin1String("/dev/rvc-config-no-such-port")));
    QVERIFY(!window.shared().CommOpen);
    QCOMPARE(fill(&window, "OvalComm"), QColor(255, 0, 0));
    QVERIFY(child(&window, "ComboBSerialPort")->isEnabled());
}

// After a connected session, the fake port reports its device as lost.
void TestWindowMain::pulledAdapterClosesLinkAndAllowsReconnect()
{
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort *port = owned.get();
    WindowMain window(std::move(owned), [] { return QList<PortEntry> {{"usb", "/dev/ttyUSB0"}}; });
    auto *button = child<QPushButton>(&window, "PushBCommAan");
    QVERIFY(showWithPorts(window, 1));
    child<QComboBox>(&window, "ComboBSerialPort")->setCurrentIndex(0);
    button->click();
    port->feed(Connect);
    QVERIFY(window.shared().RvcOpen);

    // Losing the device tears the link down at once, with no disconnect exchange: the port closes,
    // both ovals go red, and the combo and Start button become usable again.
    emit port->deviceLost();
    QVERIFY(!window.shared().CommOpen);
    QVERIFY(!window.shared().RvcOpen);
    QVERIFY(!port->isOpen());
    QCOMPARE(fill(&window, "OvalRVC"), QColor(255, 0, 0));
    QCOMPARE(fill(&window, "OvalComm"), QColor(255, 0, 0));
    QVERIFY(child(&window, "ComboBSerialPort")->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Start"));

    // The row is chosen again and the written log cleared, so the reconnect is checked from a
    // clean state.
    child<QComboBox>(&window, "ComboBSerialPort")->setCurrentIndex(0);
    port->written.clear();
    button->click();
    QVERIFY(port->isOpen());
    // QTRY is needed because the new connect request again waits for the start timer.
    QTRY_COMPARE(port->written, QList<QByteArray> {Connect});
}

void TestWindowMain::pulledPseudoTerminalClosesLink()
{
    // The terminal is parented to the test object, so it is freed even if a check fails before the
    // explicit delete.
    auto *rvc = new PseudoTerminal(this);
    QVERIFY(rvc->open());
    WindowMain window({}, [&] { return QList<PortEntry> {{"RVC", rvc->devicePath()}}; });
    QVERIFY(showWithPorts(window, 1));
    child<QComboBox>(&window, "ComboBSerialPort")->setCurrentIndex(0);
    child<QPushButton>(&window, "PushBCommAan")->click();
    QVERIFY(window.shared().CommOpen);
    delete rvc; // the device disappears under the open port
    // The window must notice the vanished device on its own and close the link and port.
    QTRY_VERIFY(!window.shared().CommOpen);
    QVERIFY(!window.serialPort().isOpen());
}

// Connects on row 1 (/dev/b) and opens the settings window, then checks that flag clicks recaption
// the main window and every open sub-window, and save the choice.
void TestWindowMain::flagsRecaptionOpenWindowsAndWritePreferences()
{
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort *port = owned.get();
    WindowMain window(std::move(owned), [] { return QList<PortEntry> {{"a", "/dev/a"}, {"b", "/dev/b"}}; });
    QVERIFY(showWithPorts(window, 2));
    child<QComboBox>(&window, "ComboBSerialPort")->setCurrentIndex(1);
    child<QPushButton>(&window, "PushBCommAan")->click();
    port->feed(Connect);
    QTest::mouseClick(child<QPushButton>(&window, "PushbRVCInstellen"), Qt::LeftButton);
    QWidget *settings = topLevel(QStringLiteral("WindowRVCInstellen"));
    QVERIFY(settings);
    QCOMPARE(settings->windowTitle(), QStringLiteral("RVC Instellen"));

    QTest::mouseClick(child(&window, "CanvasDE"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(window.shared().Taal, 2);
    // While connected, the connect button shows the stop text, so in German it reads "Stopp".
    QCOMPARE(child<QPushButton>(&window, "PushBCommAan")->text(), QStringLiteral("Stopp"));
    QCOMPARE(child<QPushButton>(&window, "PushbRVSTesten")->text(), QStringLiteral("RVS pr\u00fcfen"));
    // The active flag switches to its H picture and the previously active Dutch flag back to its D
    // picture.
    QCOMPARE(child<PictureCanvas>(&window, "CanvasDE")->pictureName(), QStringLiteral("duitsevlagH.jpg"));
    QCOMPARE(child<PictureCanvas>(&window, "CanvasNL")->pictureName(), QStringLiteral("nederlandsevlagD.png"));
    QCOMPARE(settings->windowTitle(), QStringLiteral("RVC Einstellen"));

    QTest::mouseClick(child<QPushButton>(&window, "PushbRVSTesten"), Qt::LeftButton);
    QWidget *sensorTest = topLevel(QStringLiteral("WindowTestRVS"));
    QVERIFY(sensorTest);
    QCOMPARE(sensorTest->windowTitle(), QStringLiteral("RVS Sensor Pr\u00fcfung"));

    QTest::mouseClick(child(&window, "CanvasUK"), Qt::LeftButton, {}, QPoint(5, 5));
    // Switching to English recaptions both open sub-windows as well, not only the window that was
    // clicked.
    QCOMPARE(settings->windowTitle(), QStringLiteral("RVC configure"));
    QCOMPARE(sensorTest->windowTitle(), QStringLiteral("RVS test"));
    QFile file(Preferences::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds the latest language, 3, and the connected row and location; these fake
    // entries carry no vendor ids or serial number, so no such keys are written.
    QCOMPARE(file.readAll(), QByteArray(R"({"Laatste com poort":1,"Poort locatie":"/dev/b","Taal":3})"));

    settings->close();
    sensorTest->close();
}

void TestWindowMain::everyWindowShowsItsCaptions_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<int>("taal");
    QTest::newRow("1 Dutch") << QByteArray("CanvasNL") << 1;
    QTest::newRow("2 German") << QByteArray("CanvasDE") << 2;
    QTest::newRow("3 English") << QByteArray("CanvasUK") << 3;
    QTest::newRow("4 French") << QByteArray("CanvasFr") << 4;
}

// With all three sub-windows open in the chosen language, every caption row must show its text for
// that language in the window it belongs to.
void TestWindowMain::everyWindowShowsItsCaptions()
{
    QFETCH(QByteArray, flag);
    QFETCH(int, taal);
    WindowMain window(std::make_unique<FakeSerialPort>(), [] { return QList<PortEntry> {}; });
    window.show();
    QTest::mouseClick(child(&window, flag.constData()), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(window.shared().Taal, taal);
    window.PushbRVCBedienen_Action();
    window.PushbRVCInstellen_Action();
    window.PushbRVSTesten_Action();
    // Maps each caption window kind to its open widget; every entry is checked to be non-null
    // before any row is read through it.
    const std::map<Captions::Window, QWidget *> windows {
        {Captions::Window::Main, &window},
        {Captions::Window::Bedienen, topLevel(QStringLiteral("WindowBedienen"))},
        {Captions::Window::Instellen, topLevel(QStringLiteral("WindowRVCInstellen"))},
        {Captions::Window::TestRVS, topLevel(QStringLiteral("WindowTestRVS"))},
    };
    for (const auto &open : windows)
        QVERIFY(open.second);

    // Both lists are built in full and compared once, so a failure reports every wrong caption
    // together instead of stopping at the first.
    QStringList shown;
    QStringList expected;
    for (const CaptionText &row : CaptionTexts) {
        const QString name = QLatin1String(row.target) + QStringLiteral(": ");
        shown << name + shownText(window, windows.at(row.window), row);
        const char *texts[] = {row.dutch, row.german, row.english, row.french};
        // Taal 1 to 4 maps to the four columns; for French, Taal 4 picks row.french.
        const char *text = texts[taal - 1];
        expected << name + QString::fromUtf8(text);
    }
    // Not connected: the connect button offers the start text.
    shown << QStringLiteral("PushBCommAan: ") + child<QPushButton>(&window, "PushBCommAan")->text();
    expected << QStringLiteral("PushBCommAan: ") + window.shared().TekstStart;
    QCOMPARE(shown, expected);

    for (Captions::Window sub : {Captions::Window::Bedienen, Captions::Window::Instellen, Captions::Window::TestRVS})
        windows.at(sub)->close();
}

// Sub-windows are placed 324 to the right of the main window's position, level with its top.
void TestWindowMain::subWindowsStandBesideTheMainWindow()
{
    WindowMain window(std::make_unique<FakeSerialPort>(), [] { return QList<PortEntry> {}; });
    window.move(100, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint mainPos = window.pos();

    window.PushbRVSTesten_Action();
    QWidget *sensorTest = topLevel(QStringLiteral("WindowTestRVS"));
    QVERIFY(sensorTest);
    QCOMPARE(sensorTest->pos(), QPoint(mainPos.x() + 324, mainPos.y()));
    sensorTest->close();

    window.PushbRVCInstellen_Action();
    QWidget *settings = topLevel(QStringLiteral("WindowRVCInstellen"));
    QCOMPARE(settings->x(), mainPos.x() + 324);

    // The operation window takes the first place and the settings window
    // moves aside; when it closes, the settings window moves back.
    window.PushbRVCBedienen_Action();
    QWidget *operation = topLevel(QStringLiteral("WindowBedienen"));
    QVERIFY(operation);
    QCOMPARE(operation->pos(), QPoint(mainPos.x() + 324, mainPos.y()));
    // The settings window moves to the second place, 328 plus the operation window's width from
    // the main window. For example, with an operation window 400 wide it stands at mainPos.x() +
    // 728.
    QCOMPARE(settings->x(), mainPos.x() + 328 + operation->width());

    window.PushbRVSTesten_Action();
    sensorTest = topLevel(QStringLiteral("WindowTestRVS"));
    // While the operation window is open, a newly opened sensor test window also takes the second
    // place rather than the first.
    QCOMPARE(sensorTest->x(), mainPos.x() + 328 + operation->width());
    sensorTest->close();

    operation->close();
    QCOMPARE(settings->x(), mainPos.x() + 324);
    settings->close();
}

// While the operation window is open, its button is disabled and the main window refuses to close.
// The closed signal must be emitted once, and only for the close that succeeds.
void TestWindowMain::closeIsRefusedWhileSubWindowOpen()
{
    WindowMain window(std::make_unique<FakeSerialPort>(), [] { return QList<PortEntry> {}; });
    window.show();
    QSignalSpy closed(&window, &WindowMain::closed);
    window.PushbRVCBedienen_Action();
    QVERIFY(!child(&window, "PushbRVCBedienen")->isEnabled());
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    topLevel(QStringLiteral("WindowBedienen"))->close();
    QVERIFY(child(&window, "PushbRVCBedienen")->isEnabled());
    QVERIFY(window.close());
    QCOMPARE(closed.count(), 1);
}

// Listing the ports takes longer than the whole first frame, so it waits
// for that frame; nothing the user can do comes in between.
void TestWindowMain::portListFillsRightAfterTheFirstFrame()
{
    // framePainted records, at the moment the list is fetched, whether every watched widget had
    // already painted.
    int listings = 0;
    bool framePainted = false;
    std::unique_ptr<PaintWatch> watch;
    WindowMain window(std::make_unique<FakeSerialPort>(), [&] {
        ++listings;
        framePainted = watch && watch->allPainted();
        return QList<PortEntry> {{"a", "/dev/a"}, {"b", "/dev/b"}};
    });
    auto *ports = child<QComboBox>(&window, "ComboBSerialPort");
    // Constructing the window must not list ports yet.
    QCOMPARE(listings, 0);
    QCOMPARE(ports->count(), 0);

    watch = std::make_unique<PaintWatch>(&window);
    // More than 20 visible widgets must be watched, so allPainted cannot be true trivially.
    QVERIFY(watch->watched() > 20);
    window.show();
    QTRY_COMPARE(ports->count(), 2);
    // The ports are listed once only, and only after the whole first frame has painted.
    QCOMPARE(listings, 1);
    QVERIFY(framePainted);
    QCOMPARE(ports->itemText(0), QStringLiteral("a"));
    QCOMPARE(ports->currentIndex(), -1);
}

// The three ways of opening the combo's popup: F4, Alt+Down and a mouse press.
void TestWindowMain::portListOpensCompleteBeforeTheFirstFrame_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("F4") << QStringLiteral("F4");
    QTest::newRow("Alt+Down") << QStringLiteral("Alt+Down");
    QTest::newRow("mouse press") << QStringLiteral("mouse");
}

// However the user opens the list before the fill has run, it opens with
// every port in it, and the fill does not come again to undo the choice.
void TestWindowMain::portListOpensCompleteBeforeTheFirstFrame()
{
    // The listing lambda only counts calls; the watch is built before show so the first frame can
    // be awaited later.
    QFETCH(QString, how);
    int listings = 0;
    WindowMain window(std::make_unique<FakeSerialPort>(), [&] {
        ++listings;
        return QList<PortEntry> {{"a", "/dev/a"}, {"b", "/dev/b"}};
    });
    auto *ports = child<QComboBox>(&window, "ComboBSerialPort");
    const PaintWatch watch(&window);
    window.show();
    // Right after show, the deferred fill has not run yet, so the list is still empty.
    QCOMPARE(listings, 0);
    QCOMPARE(ports->count(), 0);

    if (how == QLatin1String("F4"))
        QTest::keyClick(ports, Qt::Key_F4);
    else if (how == QLatin1String("Alt+Down"))
        QTest::keyClick(ports, Qt::Key_Down, Qt::AltModifier);
    else
        QTest::mousePress(ports, Qt::LeftButton);
    // Opening the popup fills the list at once: both ports are present and the ports were listed
    // exactly once.
    QVERIFY(ports->view()->isVisible());
    QCOMPARE(ports->count(), 2);
    QCOMPARE(listings, 1);
    // A choice is made before the deferred fill would have run, to prove that fill does not later
    // clear it.
    ports->setCurrentIndex(1);
    ports->hidePopup();

    // Waits for the first frame, then processes pending events so any deferred fill would have had
    // its chance to run.
    QTRY_VERIFY(watch.allPainted());
    QCoreApplication::processEvents();
    QCOMPARE(listings, 1);
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->currentIndex(), 1);
}

// Creates the application object and runs every test slot of TestWindowMain.
QTEST_MAIN(TestWindowMain)
#include "tst_windowmain.moc"
