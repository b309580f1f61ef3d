/*
 * Drives the settings window end to end against a simulator, once for each firmware version in the
 * data rows. The test starts the simulator, builds the main window, connects, then opens the
 * settings window. It waits for the version text and for block B, and only then checks each slider
 * and its text field against the start values. It then moves two sliders, saves, waits for the
 * simulator's answer, and closes and reopens the window to see the saved values fetched again.
 * Last, the datagram log must show connect, fetch, save and fetch, in that order.
 */
#include "SimulatorRig.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace E2e;

namespace {

// One slider, the text field that shows its value, and what both are expected to hold.
struct Shown
{
    const char *slider;
    const char *field;
    int value;
    // The field may scale the slider value, as 127 shows as 12.7s and 3 as 0.3s.
    const char *text;
};

// What the settings window shows of the simulator's blocks as it starts:
// 50, 50, 3, 20, 3, 50, 10, 15 and 0, 0, 127, 50, 50.
const Shown StoredAtStart[] = {
    {"SdrSnelheidMinimum", "TextFSnelheidMinimum", 50, "50%"},
    {"SdrSnelheidMaximum", "TextFSnelheidMaximum", 50, "50%"},
    {"SdrAfremOptrek", "TextFOptrekAfrem", 3, "0.3s"},
    {"SdrCorrectieEind", "TextFCorrectieEind", 0, "0%"},
    {"SdrAfremPositie", "TextFAfremPositie", 3, "3"},
    {"SdrKickstartSnelheid", "TextFKickstartSnelheid", 50, "50%"},
    {"SdrKickstartDuur", "TextFKickStartDuur", 10, "1.0s"},
    {"SdrPWM", "TextFPWM", 15, "15kHz"},
    {"SdrVertragingStart", "TextFVertragingStart", 0, "0.0s"},
    {"SdrVertragingBel", "TextFVertragingBel", 0, "0.0s"},
    {"SdrVertragingSensor", "TextFVertragingSensor", 127, "12.7s"},
    {"SdrVertragingEind", "TextFVertragingEind", 50, "5.0s"},
    {"SdrVertragingPWMUit", "TextFVertragingPWMUit", 50, "5.0s"},
};

// Gives -1 when no slider has that name, so a missing control fails the comparison instead of
// crashing.
int sliderValue(QWidget *window, const char *name)
{
    const auto *slider = control<QSlider>(window, name);
    return slider ? slider->value() : -1;
}

} // namespace

class TestE2eSettings : public QObject
{
    Q_OBJECT
private slots:
    void savedSettingsAreReadBack_data();
    void savedSettingsAreReadBack();
};

void TestE2eSettings::savedSettingsAreReadBack_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("version");
    // With no arguments the simulator reports 1,0,0; the field shows the first two numbers after
    // Versie and the third after Build.
    QTest::newRow("firmware 1,0,0") << QStringList {} << QStringLiteral("Versie: 1,0 Build: 0");
    QTest::newRow("firmware 2,7,13") << QStringList {"--version", "2,7,13"} << QStringLiteral("Versie: 2,7 Build: 13");
}

void TestE2eSettings::savedSettingsAreReadBack()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, version);
    SimulatorRig rig;
    RIG_STEP(rig.startSimulator(arguments));
    RIG_STEP(rig.createMainWindow());
    RIG_STEP(rig.connectLink());

    QWidget *settings = nullptr;
    // The button and window are named by object name, and settings receives the window that
    // opened.
    RIG_STEP(rig.openWindow("PushbRVCInstellen", "WindowRVCInstellen", settings));
    // The version arrives as a reply from the simulator, so the check retries until Patience runs
    // out.
    QTRY_COMPARE_WITH_TIMEOUT(text(settings, "TextFVersieRVC"), version, Patience);
    // Block B answers last; it matches the sliders' own start values, so
    // only the receiver can tell that it has been shown.
    QTRY_COMPARE_WITH_TIMEOUT(rig.lastReceived(), QStringLiteral("52 [0, 0, 127, 50, 50]"), Patience);
    // The values are read only after block B has been received, so no slider can still hold its
    // value from before the reply.
    for (const Shown &shown : StoredAtStart) {
        QCOMPARE(sliderValue(settings, shown.slider), shown.value);
        QCOMPARE(text(settings, shown.field), QLatin1String(shown.text));
    }

    // Setting a value in code also updates its text field, as the next two checks show: 80 gives
    // 80% and 25 gives 2.5s.
    control<QSlider>(settings, "SdrSnelheidMaximum")->setValue(80);
    control<QSlider>(settings, "SdrVertragingBel")->setValue(25);
    QCOMPARE(text(settings, "TextFSnelheidMaximum"), QStringLiteral("80%"));
    QCOMPARE(text(settings, "TextFVertragingBel"), QStringLiteral("2.5s"));
    QTest::mouseClick(control<QPushButton>(settings, "BtnBewaarInstellingen"), Qt::LeftButton);
    // The simulator answers a write with what it now holds. The window must
    // stay open until then: an answer for a closed window opens it again.
    QTRY_COMPARE_WITH_TIMEOUT(rig.lastReceived(), QStringLiteral("52 [0, 25, 127, 50, 50]"), Patience);
    // A successful save puts up no message on the rig's desktop.
    QVERIFY(rig.desktop().messages.isEmpty());

    settings->close();
    // Closing must remove the window and enable its button again, so that the second open can go
    // through the same button.
    QVERIFY(!topLevel(QStringLiteral("WindowRVCInstellen")));
    QVERIFY(control(&rig.main(), "PushbRVCInstellen")->isEnabled());

    RIG_STEP(rig.openWindow("PushbRVCInstellen", "WindowRVCInstellen", settings));
    // A new window starts from the design values and fetches again.
    QCOMPARE(sliderValue(settings, "SdrVertragingBel"), 0);
    // The slider reaches 25 only when the new fetch answers, so the value comes from the simulator
    // and not from the closed window.
    QTRY_COMPARE_WITH_TIMEOUT(sliderValue(settings, "SdrVertragingBel"), 25, Patience);
    QCOMPARE(text(settings, "TextFVersieRVC"), version);
    QCOMPARE(sliderValue(settings, "SdrSnelheidMaximum"), 80);
    QCOMPARE(text(settings, "TextFSnelheidMaximum"), QStringLiteral("80%"));
    QCOMPARE(text(settings, "TextFVertragingBel"), QStringLiteral("2.5s"));
    QCOMPARE(sliderValue(settings, "SdrSnelheidMinimum"), 50);
    QCOMPARE(sliderValue(settings, "SdrVertragingSensor"), 127);

    // Codes 20, 51 and 52 request the version, block A and block B. The save writes block A with
    // 80 in second place and block B with 25 in second place.
    const QStringList fetch {logLine(20), logLine(51), logLine(52)};
    const QStringList save {logLine(51, {50, 80, 3, 20, 3, 50, 10, 15}), logLine(52, {0, 25, 127, 50, 50})};
    // Code 1 is sent first, when connecting, before the first fetch.
    QCOMPARE(rig.loggedDatagrams(), QStringList {logLine(1)} + fetch + save + fetch);
    settings->close();
}

QTEST_MAIN(TestE2eSettings)
#include "tst_e2e_settings.moc"
