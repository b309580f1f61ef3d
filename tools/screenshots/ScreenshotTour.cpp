/*
 * Runs the application's main window against a separate simulator program through a Scenario and
 * saves pictures of its windows along the way. The constructor plans every step, and start
 * launches the simulator and begins polling. The first action creates main_, whose shared state
 * and controls the later conditions read. quiet() holds only when no output is pending and
 * incoming data has paused. One connection yields the main, settings and operation pictures; a
 * second simulator with missing sensors yields the sensor test picture.
 */
#include "ScreenshotTour.h"

#include "WindowShot.h"

#include <app/PortSelector.h>
#include <app/WindowMain.h>
#include <operation/WindowBedienen.h>
#include <platform/PortList.h>
#include <platform/SerialPortService.h>
#include <sensortest/WindowTestRVS.h>
#include <settings/WindowRVCInstellen.h>
#include <tests/support/ControlLookup.h>

#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cstdio>

using ControlLookup::child;
using ControlLookup::click;

namespace {

// The port name the tour waits for among the virtual ports and picks in the port selector.
const QString PortName = QStringLiteral("RVC-simulator");
const QStringList TurningSimulator {QStringLiteral("--step-ms"), QStringLiteral("150")};
// Starting on a dead sensor: the test ends one short of a full turn, so the
// start position is never reported and 5 and 17 are the only gaps.
const QStringList SensorTestSimulator {QStringLiteral("--step-ms"),  QStringLiteral("150"),
                                       QStringLiteral("--position"), QStringLiteral("5"),
                                       QStringLiteral("--missing"),  QStringLiteral("5,17")};
constexpr int OperationTarget = 25;
constexpr int OperationShotPosition = 10;
// operationOpenAt waits for this position after the second connection; it agrees with the
// --position value above.
constexpr int SensorTestStart = 5;
// Longer than the link indicators stay red, so the pictures show them at rest.
constexpr int QuietMs = 400;
constexpr int StepTimeoutMs = 20000;

} // namespace

ScreenshotTour::ScreenshotTour(const QString &simulatorProgram, const QDir &output, Pictures pictures, QObject *parent)
    : QObject(parent)
    , simulator_(simulatorProgram)
    , output_(output)
    , pictures_(std::move(pictures))
    , scenario_(StepTimeoutMs)
{
    // Started here so that quiet() has a clock before any data arrives.
    sinceLastReceived_.start();
    planSteps();
    // A failed step is reported on stderr; finished carries true only if no step failed and saved_
    // is still set.
    connect(&scenario_, &Scenario::finished, this, [this](const QString &failure) {
        if (!failure.isEmpty())
            std::fprintf(stderr, "rvc-screenshots: %s\n", qPrintable(failure));
        // Sub-windows point into the main window; all go before the event
        // loop ends.
        main_.reset();
        emit finished(failure.isEmpty() && saved_);
    });
}

ScreenshotTour::~ScreenshotTour() = default;

void ScreenshotTour::start()
{
    // The first step waits on simulator_.ready(), so the program is started before polling begins.
    simulator_.start(TurningSimulator);
    scenario_.start();
}

void ScreenshotTour::planSteps()
{
    // Each condition waits for what the previous action set going, and is polled again until it
    // holds or StepTimeoutMs passes.
    Scenario &s = scenario_;

    // The main window, connected.
    s.then(
        QStringLiteral("the simulator"), [this] { return simulator_.ready(); }, [this] { openMainWindow(); });
    // The port is sought only once the main window is shown, as connectToSimulator selects it in
    // that window.
    s.then(
        QStringLiteral("the main window and the simulator's port"),
        [this] { return WindowShot::exposed(main_.get()) && simulatorListed(); }, [this] { connectToSimulator(); });
    s.then(
        QStringLiteral("the connection"), [this] { return connected(); },
        [this] {
            shoot(main_.get(), "main");
            click(main_.get(), "PushbRVCInstellen");
        });

    // The settings, after a press on the fetch button.
    s.then(
        QStringLiteral("the settings window's own fetch"), [this] { return settingsFetched(); },
        [this] { click(main_->windows().existing<WindowRVCInstellen>(), "BtnHaalWaardenOp"); });
    // The same test again: it holds again only when quiet() does, with the outgoing buffer empty
    // and no data for QuietMs.
    s.then(
        QStringLiteral("the fetched settings"), [this] { return settingsFetched(); },
        [this] {
            auto *settings = main_->windows().existing<WindowRVCInstellen>();
            shoot(settings, "settings");
            settings->close();
            click(main_.get(), "PushbRVCBedienen");
        });

    // The operation window half-way through a turn.
    s.then(
        QStringLiteral("the operation window and the bridge position"),
        [this] { return operationOpenAt(main_->shared().DraaiPositieHuidig); },
        [this] {
            auto *operation = main_->windows().existing<WindowBedienen>();
            child<QSlider>(operation, "SliderDoel")->setValue(OperationTarget);
            click(operation, "BtnStart");
        });
    // The picture is taken mid-turn: from position OperationShotPosition on, while the status
    // field shows ">>>".
    s.then(
        QStringLiteral("the bridge half-way"), [this] { return bridgeHalfWay(); },
        [this] { shoot(main_->windows().existing<WindowBedienen>(), "operation"); });
    // After the turn the connect button is pressed again; the next step waits for CommOpen to
    // drop.
    s.then(
        QStringLiteral("the end of the turn"), [this] { return bridgeStandsAtTarget(); },
        [this] {
            main_->windows().close<WindowBedienen>();
            click(main_.get(), "PushBCommAan");
        });

    // A second simulator, with two dead sensors, for the sensor test.
    s.then(
        QStringLiteral("the disconnection"), [this] { return !main_->shared().CommOpen; },
        [this] { simulator_.stop(); });
    s.then(
        QStringLiteral("the first simulator's end"), [this] { return !simulator_.running(); },
        [this] { simulator_.start(SensorTestSimulator); });
    s.then(
        QStringLiteral("the second simulator's port"), [this] { return simulatorListed(); },
        [this] { connectToSimulator(); });
    s.then(
        QStringLiteral("the second connection"), [this] { return connected(); },
        [this] { click(main_.get(), "PushbRVCBedienen"); });
    // The operation window opened by the previous click must report the start position before the
    // sensor test is opened.
    s.then(
        QStringLiteral("the operation window at the start position"),
        [this] { return operationOpenAt(SensorTestStart); }, [this] { click(main_.get(), "PushbRVSTesten"); });
    s.then(
        QStringLiteral("the sensor test window"),
        [this] { return WindowShot::exposed(main_->windows().existing<WindowTestRVS>()); },
        [this] { click(main_->windows().existing<WindowTestRVS>(), "PushStartTesten"); });
    s.then(
        QStringLiteral("the end of the sensor test"), [this] { return bridgeStandsAtTarget(); },
        [this] {
            shoot(main_->windows().existing<WindowTestRVS>(), "sensortest");
            simulator_.stop();
        });
    // Waits only for the second simulator to end, so finished comes after it has gone.
    s.then(
        QStringLiteral("the second simulator's end"), [this] { return !simulator_.running(); }, [] {});
}

// Data last received at time t counts as quiet from just after t + 400 ms, and only while nothing
// waits in BufferUit.
bool ScreenshotTour::quiet() const
{
    return main_->shared().BufferUit.isEmpty() && sinceLastReceived_.elapsed() > QuietMs;
}

bool ScreenshotTour::simulatorListed() const
{
    const QList<PortEntry> ports = PortList::virtualPorts();
    return simulator_.ready()
        && std::any_of(ports.begin(), ports.end(), [](const PortEntry &port) { return port.name == PortName; });
}

bool ScreenshotTour::connected() const
{
    return main_->shared().RvcOpen && quiet();
}

// The version field is checked for null before its text is read, and it must hold some text.
bool ScreenshotTour::settingsFetched() const
{
    auto *settings = main_->windows().existing<WindowRVCInstellen>();
    auto *version = child<QLineEdit>(settings, "TextFVersieRVC");
    return WindowShot::exposed(settings) && version && !version->text().isEmpty() && quiet();
}

// With the shared position itself as argument, as for the first operation window, the equality
// always holds and the test reduces to the window shown, a position above 0 and a quiet link.
bool ScreenshotTour::operationOpenAt(int position) const
{
    return WindowShot::exposed(main_->windows().existing<WindowBedienen>()) && position > 0
        && main_->shared().DraaiPositieHuidig == position && quiet();
}

bool ScreenshotTour::bridgeHalfWay() const
{
    return main_->shared().DraaiPositieHuidig >= OperationShotPosition && statusText() == QStringLiteral(">>>");
}

bool ScreenshotTour::bridgeStandsAtTarget() const
{
    const SharedState &state = main_->shared();
    return state.DraaiPositieHuidig == state.DraaiPositieDoel && statusText() == state.TekstStop && quiet();
}

// An empty string when the status field is not found, so the comparisons with it fail.
QString ScreenshotTour::statusText() const
{
    auto *status = child<QLineEdit>(main_->windows().existing<WindowBedienen>(), "TextFStatus");
    return status ? status->text() : QString();
}

void ScreenshotTour::openMainWindow()
{
    main_ = std::make_unique<WindowMain>();
    // Each dataAvailable from the serial port restarts the clock that quiet() reads.
    connect(&main_->serialPort(), &SerialPortService::dataAvailable, this, [this] { sinceLastReceived_.restart(); });
    main_->move(10, 10);
    main_->show();
}

void ScreenshotTour::connectToSimulator()
{
    auto *ports = child<PortSelector>(main_.get(), "ComboBSerialPort");
    // refresh lists the simulator's port, which may have appeared since the selector was filled;
    // findText gives -1 if it is absent.
    ports->refresh();
    ports->setCurrentIndex(ports->findText(PortName));
    click(main_.get(), "PushBCommAan");
}

void ScreenshotTour::shoot(QWidget *window, const char *name)
{
    const QString picture = QString::fromLatin1(name);
    // With a non-empty only list, pictures not named in it are skipped and do not clear saved_.
    if (!pictures_.only.isEmpty() && !pictures_.only.contains(picture))
        return;
    const QString path = output_.filePath(pictures_.prefix + picture + QStringLiteral(".png"));
    if (WindowShot::save(window, path)) {
        std::printf("saved %s (%dx%d)\n", qPrintable(path), window->width(), window->height());
        std::fflush(stdout);
        return;
    }
    std::fprintf(stderr, "rvc-screenshots: could not save %s\n", qPrintable(path));
    // A failed save does not stop the tour; it only makes finished report false.
    saved_ = false;
}
