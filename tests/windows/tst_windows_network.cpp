// The desktop tool's windows on a turntable that a bridge serves on a broker,
// as the Windows build runs them: the broker named by its host name (looked
// up the Windows way), its turntable in the port list, a configuration
// session through it that greets the RVC and reads its settings, over TLS
// with the broker's certificate authority picked in the broker window.
// network.sh starts the broker and the bridge on the build machine and
// names them in RVC_TEST_BROKER_PORT, RVC_TEST_TLS_PORT, RVC_TEST_CA_FILE
// and RVC_TEST_TURNTABLE.
#include <app/BrokerFeature.h>
#include <app/PortSelector.h>
#include <app/WindowMain.h>
#include <operation/WindowBedienen.h>
#include <tests/e2e/BrokerWindowSteps.h>
#include <tests/e2e/SimulatorRig.h>
#include <tests/support/RecordingDesktop.h>
#include <tests/support/RigStep.h>

#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

constexpr int Wait = 30000;

using E2e::control;
using E2e::text;
using E2e::topLevel;

QString fromEnvironment(const char *name)
{
    return qEnvironmentVariable(name);
}

class Rig
{
public:
    // The main window with the broker for this start, by name.
    void start(int port)
    {
        main_ = std::make_unique<WindowMain>();
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
        BrokerFeature::install(*main_, {QStringLiteral("localhost"), port});
    }

    // The turntable's row, once the broker has told it.
    QString turntableRow()
    {
        auto *ports = control<PortSelector>(main_.get(), "ComboBSerialPort");
        const QString id = fromEnvironment("RVC_TEST_TURNTABLE") + QLatin1Char(' ');
        for (int row = 0; ports && row < ports->count(); ++row) {
            if (ports->itemText(row).startsWith(id))
                return ports->itemText(row);
        }
        if (ports)
            ports->refresh();
        return {};
    }

    void connectLink()
    {
        QString row;
        QTRY_VERIFY_WITH_TIMEOUT(!(row = turntableRow()).isEmpty(), Wait);
        auto *ports = control<PortSelector>(main_.get(), "ComboBSerialPort");
        ports->setCurrentIndex(ports->findText(row));
        QTest::mouseClick(control<QPushButton>(main_.get(), "PushBCommAan"), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(main_->shared().RvcOpen, qPrintable(desktop_.details.join(QLatin1Char('\n'))),
                                  Wait);
    }

    void checkSettingsAreRead()
    {
        QTest::mouseClick(control<QPushButton>(main_.get(), "PushbRVCInstellen"), Qt::LeftButton);
        QWidget *settings = topLevel(QStringLiteral("WindowRVCInstellen"));
        QVERIFY(settings);
        QTRY_COMPARE_WITH_TIMEOUT(text(settings, "TextFVersieRVC"), QStringLiteral("Versie: 1,0 Build: 0"), Wait);
    }

    // The TLS listener by name, in the broker window.
    void setTlsBroker(int port, const QString &caFile)
    {
        E2e::chooseTlsBroker(*main_, desktop_, QStringLiteral("localhost:%1").arg(port), caFile);
    }

private:
    RecordingDesktop desktop_;
    std::unique_ptr<WindowMain> main_;
};

} // namespace

class TestWindowsNetwork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (fromEnvironment("RVC_TEST_BROKER_PORT").isEmpty())
            QSKIP("no broker named: tests/windows/network.sh runs this");
        QStandardPaths::setTestModeEnabled(true);
    }
    void init() { WindowBedienen::resetMemories(); }
    void sessionThroughTheBrokerReadsTheSettings();
    void sessionRunsOverTls();
};

void TestWindowsNetwork::sessionThroughTheBrokerReadsTheSettings()
{
    Rig rig;
    RIG_STEP(rig.start(fromEnvironment("RVC_TEST_BROKER_PORT").toInt()));
    RIG_STEP(rig.connectLink());
    RIG_STEP(rig.checkSettingsAreRead());
}

void TestWindowsNetwork::sessionRunsOverTls()
{
    Rig rig;
    RIG_STEP(rig.start(fromEnvironment("RVC_TEST_BROKER_PORT").toInt()));
    RIG_STEP(rig.setTlsBroker(fromEnvironment("RVC_TEST_TLS_PORT").toInt(), fromEnvironment("RVC_TEST_CA_FILE")));
    RIG_STEP(rig.connectLink());
    RIG_STEP(rig.checkSettingsAreRead());
}

QTEST_MAIN(TestWindowsNetwork)
#include "tst_windows_network.moc"
