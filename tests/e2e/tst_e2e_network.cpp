// The desktop tool on an RVC that rvc-mqtt holds, reached through a real
// broker as a row of the port list: the settings read and written, a full
// sensor test revolution, a turn from the operation window that layout
// software sees on its track/ topics, refusals in the chosen language, a
// broker that goes away mid-session showing as a lost link, and the same
// broker reached over TLS.
#include "BrokerWindowSteps.h"
#include "SimulatorRig.h"

#include <app/BrokerFeature.h>
#include <app/PortSelector.h>
#include <app/Preferences.h>
#include <brokerport/BrokerPort.h>
#include <operation/WindowBedienen.h>
#include <tests/mqtt/BridgeRig.h>
#include <tests/mqtt/LayoutAccess.h>
#include <tests/mqtt/TestCertificates.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace E2e;

namespace {

// Far above what a loaded machine needs, so only a real hang fails.
constexpr int Wait = BridgeRig::Patience;
const QColor Red {255, 0, 0};
const QColor Green {0, 255, 0};
const QColor Silver {192, 192, 192};
const QString PortCannotOpen = QStringLiteral("De seriele poort kan niet geopend worden.");

// The layout network with the desktop tool on it: broker, simulator and
// rvc-mqtt serving it as tt1, layout software following track/, and the
// main window with the broker's turntables in its port list.
class NetworkRig
{
public:
    NetworkRig()
    {
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(Preferences::filePath());
    }
    ~NetworkRig()
    {
        // The window first: its session says goodbye while the broker is
        // there to hear it.
        main_.reset();
    }

    // The broker listens with TLS on a second port as well, with a
    // certificate its own authority signed for 127.0.0.1; the bridge and
    // layout software stay on the plain one.
    void listenWithTls(TestCertificates &certificates)
    {
        QString why;
        QVERIFY2(certificates.make(QStringLiteral("127.0.0.1"), &why), qPrintable(why));
        // The kernel's choice of a free port, given back for mosquitto.
        QTcpServer free;
        QVERIFY(free.listen(QHostAddress::LocalHost));
        tlsPort_ = free.serverPort();
        free.close();
        bridge_.broker().addConfig(QStringLiteral("listener %1 127.0.0.1\n").arg(tlsPort_)
                                   + certificates.listenerConfig());
    }

    // rvc-mqtt with these arguments besides the broker and the turntable.
    void start(const QStringList &simulatorArguments = {}, const QStringList &bridgeArguments = {})
    {
        RIG_STEP(bridge_.startBroker());
        RIG_STEP(bridge_.startProbe());
        RIG_STEP(bridge_.startSimulator(simulatorArguments));
        RIG_STEP(bridge_.startBridge(bridgeArguments));
        QTRY_COMPARE_WITH_TIMEOUT(bridge_.probe().last(bridge_.topic(QStringLiteral("status"))), QByteArray("online"),
                                  Wait);
        layoutSoftware_ = std::make_unique<MqttProbe>(bridge_.broker().port(), QStringList {QStringLiteral("track/#")});
        RIG_STEP(layoutSoftware_->start(Wait));
        main_ = std::make_unique<WindowMain>();
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
        BrokerFeature::install(*main_, {QStringLiteral("127.0.0.1"), bridge_.broker().port()});
    }

    QString row() const { return QStringLiteral("tt1 \u2014 127.0.0.1"); }

    // Picks the turntable's row from a freshly listed port selector, once
    // the broker has told it, and presses Start.
    void pressStart()
    {
        auto *ports = control<PortSelector>(main_.get(), "ComboBSerialPort");
        QVERIFY(ports);
        QTRY_VERIFY_WITH_TIMEOUT((ports->refresh(), ports->findText(row()) >= 0), Wait);
        ports->setCurrentIndex(ports->findText(row()));
        QTest::mouseClick(control<QPushButton>(main_.get(), "PushBCommAan"), Qt::LeftButton);
    }

    void connectLink()
    {
        RIG_STEP(pressStart());
        QTRY_VERIFY2_WITH_TIMEOUT(shared().RvcOpen, qPrintable(desktop_.details.join(QLatin1Char('\n'))), Wait);
        QCOMPARE(ovalFill(main_.get(), "OvalComm"), Green);
        QCOMPARE(ovalFill(main_.get(), "OvalRVC"), Green);
        QTRY_VERIFY_WITH_TIMEOUT(bridge_.probe().state(QLatin1String(BridgeRig::Id)).value("session").isObject(), Wait);
    }

    void openWindow(const char *button, const char *objectName, QWidget *&window)
    {
        window = nullptr;
        auto *push = control<QPushButton>(main_.get(), button);
        QVERIFY(push && push->isEnabled());
        QTest::mouseClick(push, Qt::LeftButton);
        window = topLevel(QLatin1String(objectName));
        QVERIFY2(window, objectName);
    }

    void setTlsBroker(const QString &caFile)
    {
        E2e::chooseTlsBroker(*main_, desktop_, tlsBroker(), caFile);
    }

    QString tlsBroker() const { return QStringLiteral("127.0.0.1:%1").arg(tlsPort_); }
    QString lastReceived() const { return E2e::lastReceived(*main_); }

    WindowMain &main() { return *main_; }
    SharedState &shared() { return main_->shared(); }
    BridgeRig &bridge() { return bridge_; }
    MqttProbe &layoutSoftware() { return *layoutSoftware_; }
    RecordingDesktop &desktop() { return desktop_; }

private:
    RecordingDesktop desktop_;
    BridgeRig bridge_;
    std::unique_ptr<MqttProbe> layoutSoftware_;
    std::unique_ptr<WindowMain> main_;
    int tlsPort_ = 0;
};

int sliderValue(QWidget *window, const char *name)
{
    const auto *slider = control<QSlider>(window, name);
    return slider ? slider->value() : -1;
}

bool standsAt(NetworkRig &rig, QWidget *operation, int position)
{
    return text(operation, "TextFStatus") == QLatin1String("Stop") && rig.shared().DraaiPositieHuidig == position;
}

} // namespace

class TestE2eNetwork : public QObject
{
    Q_OBJECT
private slots:
    void init() { WindowBedienen::resetMemories(); }
    void settingsAreReadAndWritten();
    void sensorTestMakesAFullRevolution();
    void turnIsSeenByLayoutSoftware();
    void brokerStoppedShowsTheLinkLost();
    void heldTurntableIsRefusedWithTheHolder_data();
    void heldTurntableIsRefusedWithTheHolder();
    void turntableOfflineIsRefused();
    void userWithoutTheSessionSignsIn();
    void sessionRunsOverTls();
    void strangersCertificateIsToldNotBypassed();
};

void TestE2eNetwork::settingsAreReadAndWritten()
{
    NetworkRig rig;
    RIG_STEP(rig.start());
    RIG_STEP(rig.connectLink());

    QWidget *settings = nullptr;
    RIG_STEP(rig.openWindow("PushbRVCInstellen", "WindowRVCInstellen", settings));
    QTRY_COMPARE_WITH_TIMEOUT(text(settings, "TextFVersieRVC"), QStringLiteral("Versie: 1,0 Build: 0"), Wait);
    QTRY_COMPARE_WITH_TIMEOUT(rig.lastReceived(), QStringLiteral("52 [0, 0, 127, 50, 50]"), Wait);
    QCOMPARE(sliderValue(settings, "SdrSnelheidMaximum"), 50);
    QCOMPARE(sliderValue(settings, "SdrVertragingSensor"), 127);

    control<QSlider>(settings, "SdrSnelheidMaximum")->setValue(80);
    control<QSlider>(settings, "SdrVertragingBel")->setValue(25);
    QTest::mouseClick(control<QPushButton>(settings, "BtnBewaarInstellingen"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(rig.lastReceived(), QStringLiteral("52 [0, 25, 127, 50, 50]"), Wait);
    settings->close();

    RIG_STEP(rig.openWindow("PushbRVCInstellen", "WindowRVCInstellen", settings));
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(settings, "SdrVertragingBel"), 25, Wait);
    QCOMPARE(sliderValue(settings, "SdrSnelheidMaximum"), 80);
    QCOMPARE(text(settings, "TextFSnelheidMaximum"), QStringLiteral("80%"));
    settings->close();

    // What the RVC received is what the window wrote, byte for byte.
    const QStringList line = rig.bridge().commandsOnLine();
    QVERIFY(line.contains(logLine(51, {50, 80, 3, 20, 3, 50, 10, 15})));
    QVERIFY(line.contains(logLine(52, {0, 25, 127, 50, 50})));
    QVERIFY2(rig.desktop().messages.isEmpty(), qPrintable(rig.desktop().details.join(QLatin1Char('\n'))));
}

void TestE2eNetwork::sensorTestMakesAFullRevolution()
{
    NetworkRig rig;
    RIG_STEP(rig.start({QStringLiteral("--missing"), QStringLiteral("5,17")}));
    RIG_STEP(rig.connectLink());

    QWidget *operation = nullptr;
    RIG_STEP(rig.openWindow("PushbRVCBedienen", "WindowBedienen", operation));
    QTRY_COMPARE_WITH_TIMEOUT(text(operation, "TextFHuidig"), QStringLiteral("1"), Wait);
    QWidget *sensorTest = nullptr;
    RIG_STEP(rig.openWindow("PushbRVSTesten", "WindowTestRVS", sensorTest));
    QTest::mouseClick(control<QPushButton>(sensorTest, "PushStartTesten"), Qt::LeftButton);
    QCOMPARE(rig.shared().DraaiPositieDoel, 48);

    QTRY_VERIFY_WITH_TIMEOUT(standsAt(rig, operation, 48), Wait);
    QList<int> silver;
    for (int n = 1; n <= 48; ++n) {
        const QByteArray oval = QByteArray("OvalAfrit_") + QByteArray::number(n);
        const QColor fill = ovalFill(sensorTest, oval.constData());
        if (fill == Silver)
            silver << n;
        else
            QVERIFY2(fill == Red, oval.constData());
    }
    QCOMPARE(silver, (QList<int> {5, 17}));
}

void TestE2eNetwork::turnIsSeenByLayoutSoftware()
{
    NetworkRig rig;
    RIG_STEP(rig.start());
    RIG_STEP(rig.connectLink());

    QWidget *operation = nullptr;
    RIG_STEP(rig.openWindow("PushbRVCBedienen", "WindowBedienen", operation));
    QTRY_COMPARE_WITH_TIMEOUT(text(operation, "TextFHuidig"), QStringLiteral("1"), Wait);
    control<QSlider>(operation, "SliderDoel")->setValue(10);
    QTest::mouseClick(control<QPushButton>(operation, "BtnStart"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(standsAt(rig, operation, 10), Wait);

    // rvc-mqtt follows the session's stream, so layout software sees the
    // bridge stand at 10 as if it had turned it itself.
    MqttProbe &layout = rig.layoutSoftware();
    QTRY_COMPARE_WITH_TIMEOUT(layout.last(QStringLiteral("track/sensor/tt1-10")), QByteArray("ACTIVE"), Wait);
    QTRY_COMPARE_WITH_TIMEOUT(layout.last(QStringLiteral("track/turnout/tt1-10")), QByteArray("THROWN"), Wait);
    QCOMPARE(layout.last(QStringLiteral("track/sensor/tt1-1")), QByteArray("INACTIVE"));
    QCOMPARE(rig.bridge().probe().state(QLatin1String(BridgeRig::Id)).value("position").toInt(), 10);
}

void TestE2eNetwork::brokerStoppedShowsTheLinkLost()
{
    NetworkRig rig;
    RIG_STEP(rig.start());
    RIG_STEP(rig.connectLink());
    QWidget *main = &rig.main();

    rig.bridge().broker().stop();
    // As a pulled adapter: the link strip back to Closed, nothing held over.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.shared().CommOpen, Wait);
    QVERIFY(!rig.shared().RvcOpen);
    QCOMPARE(ovalFill(main, "OvalComm"), Red);
    QCOMPARE(ovalFill(main, "OvalRVC"), Red);
    QVERIFY(control(main, "ComboBSerialPort")->isEnabled());
    QCOMPARE(caption(main, "PushBCommAan"), QStringLiteral("Start"));
    auto *ports = control<PortSelector>(main, "ComboBSerialPort");
    ports->refresh();
    QCOMPARE(ports->findText(rig.row()), -1);
    QVERIFY(rig.desktop().messages.isEmpty());

    // The broker back: the turntable is listed again and opens again.
    RIG_STEP(rig.bridge().broker().start(Wait));
    RIG_STEP(rig.connectLink());
}

void TestE2eNetwork::heldTurntableIsRefusedWithTheHolder_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QString>("held");
    QTest::newRow("Dutch") << QByteArray("CanvasNL") << "In gebruik door een configuratiesessie vanaf %1 (rvc-ctl).";
    QTest::newRow("German") << QByteArray("CanvasDE") << "Belegt durch eine Konfigurationssitzung von %1 (rvc-ctl).";
    QTest::newRow("English") << QByteArray("CanvasUK") << "Held by a configuration session from %1 (rvc-ctl).";
    QTest::newRow("French") << QByteArray("CanvasFr")
                            << QStringLiteral("Occup\u00e9e par une session de configuration depuis %1 (rvc-ctl).");
}

void TestE2eNetwork::heldTurntableIsRefusedWithTheHolder()
{
    QFETCH(QByteArray, flag);
    QFETCH(QString, held);
    NetworkRig rig;
    RIG_STEP(rig.start());
    QTest::mouseClick(control(&rig.main(), flag.constData()), Qt::LeftButton, {}, QPoint(5, 5));

    // Another computer's rvc-ctl holds the RVC.
    BrokerPort::Settings settings;
    settings.broker = {QStringLiteral("127.0.0.1"), rig.bridge().broker().port()};
    settings.program = QStringLiteral("rvc-ctl");
    settings.clientHost = QStringLiteral("workshop");
    BrokerPort holder(settings);
    QSignalSpy opened(&holder, &SerialPortService::opened);
    QVERIFY(holder.open(QStringLiteral("broker:tt1")));
    QVERIFY(opened.wait(Wait));

    RIG_STEP(rig.pressStart());
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop().messages, QStringList {PortCannotOpen}, Wait);
    QCOMPARE(rig.desktop().details,
             QStringList {rig.row() + QStringLiteral(": ") + held.arg(QStringLiteral("workshop"))});
    QVERIFY(!rig.shared().CommOpen);
    QCOMPARE(ovalFill(&rig.main(), "OvalComm"), Red);
    QVERIFY(control(&rig.main(), "ComboBSerialPort")->isEnabled());

    // Once the holder says goodbye, the same row opens.
    holder.close();
    rig.desktop().messages.clear();
    RIG_STEP(rig.connectLink());
}

void TestE2eNetwork::turntableOfflineIsRefused()
{
    NetworkRig rig;
    RIG_STEP(rig.start());
    QTest::mouseClick(control(&rig.main(), "CanvasUK"), Qt::LeftButton, {}, QPoint(5, 5));
    // The RVC's adapter pulled: rvc-mqtt serves the turntable without it.
    rig.bridge().simulator().end();
    QTRY_VERIFY_WITH_TIMEOUT(rig.bridge().probe().last(rig.bridge().topic(QStringLiteral("status"))) != "online", Wait);

    RIG_STEP(rig.pressStart());
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop().messages, QStringList {PortCannotOpen}, Wait);
    QCOMPARE(rig.desktop().details, QStringList {rig.row() + QStringLiteral(": The turntable is offline.")});
    QVERIFY(!rig.shared().CommOpen);
}

// Anyone may watch the turntables, so they are listed before the user has
// signed in; only the configuration user may open a session.
void TestE2eNetwork::userWithoutTheSessionSignsIn()
{
    LayoutAccess access;
    RIG_STEP(access.write());
    NetworkRig rig;
    rig.bridge().broker().addConfig(access.brokerConfig());
    RIG_STEP(rig.start({},
                       {QStringLiteral("--username"), QStringLiteral("rvc-mqtt"), QStringLiteral("--password-file"),
                        access.passwordFile(QStringLiteral("rvc-mqtt"))}));
    QTest::mouseClick(control(&rig.main(), "CanvasUK"), Qt::LeftButton, {}, QPoint(5, 5));

    RIG_STEP(rig.pressStart());
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop().messages, QStringList {PortCannotOpen}, Wait);
    QCOMPARE(
        rig.desktop().details,
        QStringList {rig.row()
                     + QStringLiteral(": The broker does not allow this user: check the user name and password.")});
    QVERIFY(!rig.shared().CommOpen);
    rig.desktop().messages.clear();

    QTest::mouseClick(control(&rig.main(), "PushbBroker"), Qt::LeftButton);
    QWidget *broker = topLevel(QStringLiteral("WindowBroker"));
    QVERIFY(broker);
    control<QLineEdit>(broker, "TextFGebruiker")->setText(QStringLiteral("config"));
    control<QLineEdit>(broker, "TextFWachtwoord")->setText(LayoutAccess::password(QStringLiteral("config")));
    QTest::mouseClick(control(broker, "PushBBewaren"), Qt::LeftButton);
    RIG_STEP(rig.connectLink());
    QFile preferences(Preferences::filePath());
    QVERIFY(preferences.open(QIODevice::ReadOnly));
    const QByteArray remembered = preferences.readAll();
    QVERIFY(remembered.contains(R"("Broker gebruiker":"config")"));
    QVERIFY(!remembered.contains("secret"));

    // Stop ends the session: rvc-mqtt has its RVC back.
    QTest::mouseClick(control(&rig.main(), "PushBCommAan"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.shared().CommOpen, Wait);
    QTRY_VERIFY_WITH_TIMEOUT(rig.bridge().probe().state(QLatin1String(BridgeRig::Id)).value("session").isNull(), Wait);
    QVERIFY(rig.desktop().messages.isEmpty());
}

void TestE2eNetwork::sessionRunsOverTls()
{
    TestCertificates certificates;
    NetworkRig rig;
    RIG_STEP(rig.listenWithTls(certificates));
    RIG_STEP(rig.start());
    RIG_STEP(rig.setTlsBroker(certificates.authority()));
    const BrokerSettings &remembered = rig.main().rememberedBroker();
    QVERIFY(remembered.tls);
    QCOMPARE(BrokerAddress(remembered.host, remembered.port).text(), rig.tlsBroker());
    QCOMPARE(remembered.caFile, certificates.authority());

    // Listed over TLS, and the session runs over it: the RVC greets.
    RIG_STEP(rig.connectLink());
    QWidget *settings = nullptr;
    RIG_STEP(rig.openWindow("PushbRVCInstellen", "WindowRVCInstellen", settings));
    QTRY_COMPARE_WITH_TIMEOUT(text(settings, "TextFVersieRVC"), QStringLiteral("Versie: 1,0 Build: 0"), Wait);
    QVERIFY2(rig.desktop().messages.isEmpty(), qPrintable(rig.desktop().details.join(QLatin1Char('\n'))));
}

// A broker whose certificate another authority signed is told, with TLS's
// reason, and never reached without TLS instead.
void TestE2eNetwork::strangersCertificateIsToldNotBypassed()
{
    TestCertificates certificates;
    NetworkRig rig;
    RIG_STEP(rig.listenWithTls(certificates));
    RIG_STEP(rig.start());
    QTest::mouseClick(control(&rig.main(), "CanvasUK"), Qt::LeftButton, {}, QPoint(5, 5));
    RIG_STEP(rig.setTlsBroker(certificates.strangerAuthority()));

    QTest::mouseClick(control(&rig.main(), "PushbBroker"), Qt::LeftButton);
    QWidget *broker = topLevel(QStringLiteral("WindowBroker"));
    QVERIFY(broker);
    const auto status = [broker] { return control<QLabel>(broker, "LabelBrokerStatus")->text(); };
    const QString told = rig.tlsBroker() + QStringLiteral(": TLS with the broker failed.\n");
    QTRY_VERIFY2_WITH_TIMEOUT(status().startsWith(told), qPrintable(status()), Wait);
    QVERIFY2(status().contains(QLatin1String("certificate verify failed")), qPrintable(status()));
    QCOMPARE(control(broker, "LabelBrokerStatus")->accessibleName(), status());
    auto *ports = control<PortSelector>(&rig.main(), "ComboBSerialPort");
    ports->refresh();
    QCOMPARE(ports->findText(rig.row()), -1);
}

QTEST_MAIN(TestE2eNetwork)
#include "tst_e2e_network.moc"
