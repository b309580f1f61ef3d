#include "SoakDriver.h"

#include "CountingSerialPort.h"
#include "ResidentMemory.h"
#include <tests/support/ControlLookup.h>

#include <app/PortSelector.h>
#include <app/WindowMain.h>
#include <operation/WindowBedienen.h>

#include <QLineEdit>
#include <QSlider>

#include <cstdio>

using ControlLookup::child;
using ControlLookup::click;

namespace {

// Far enough apart that every turn passes 24 positions.
constexpr int TargetRight = 25;
constexpr int TargetLeft = 1;
constexpr int SetUpPollMs = 50;
constexpr int SetUpTimeoutMs = 10000;
// At 5 ms a position, a silent second means the link has stalled.
constexpr int ProgressCheckMs = 1000;
constexpr int MinuteMs = 60000;

} // namespace

SoakDriver::SoakDriver(WindowMain &main, CountingSerialPort &port, QString portName, qint64 durationMs, QObject *parent)
    : QObject(parent)
    , main_(main)
    , port_(port)
    , portName_(std::move(portName))
    , durationMs_(durationMs)
{
    setUp_.setInterval(SetUpPollMs);
    connect(&setUp_, &QTimer::timeout, this, &SoakDriver::setUp);
    progress_.setInterval(ProgressCheckMs);
    connect(&progress_, &QTimer::timeout, this, &SoakDriver::checkProgress);
    minute_.setTimerType(Qt::PreciseTimer);
    minute_.setInterval(MinuteMs);
    connect(&minute_, &QTimer::timeout, this, [this] { report("after"); });
}

void SoakDriver::start()
{
    auto *ports = child<PortSelector>(&main_, "ComboBSerialPort");
    ports->refresh();
    const int row = ports->findText(portName_);
    if (row < 0) {
        finish(false, "the simulator's port is not listed");
        return;
    }
    ports->setCurrentIndex(row);
    click(&main_, "PushBCommAan");
    running_.start();
    setUp_.start();
}

void SoakDriver::setUp()
{
    if (running_.elapsed() > SetUpTimeoutMs) {
        finish(false, "the RVC did not connect");
        return;
    }
    if (!main_.shared().RvcOpen)
        return;
    auto *operation = main_.windows().existing<WindowBedienen>();
    if (!operation) {
        click(&main_, "PushbRVCBedienen");
        return;
    }
    // The answer to the operation window's status request tells where the
    // bridge stands.
    if (main_.shared().DraaiPositieHuidig == 0 || !main_.shared().BufferUit.isEmpty())
        return;
    setUp_.stop();

    // Queued: the status changes inside reply processing, which must end
    // before the next command is queued.
    connect(child<QLineEdit>(operation, "TextFStatus"), &QLineEdit::textChanged, this, &SoakDriver::statusChanged,
            Qt::QueuedConnection);
    soaking_ = true;
    running_.restart();
    startKilobytes_ = ResidentMemory::kilobytes();
    startReports_ = port_.reports();
    lastReports_ = startReports_;
    report("start");
    pressStart();
    progress_.start();
    minute_.start();
}

void SoakDriver::statusChanged()
{
    auto *status = child<QLineEdit>(main_.windows().existing<WindowBedienen>(), "TextFStatus");
    if (!soaking_ || !status || status->text() != main_.shared().TekstStop)
        return;
    if (running_.elapsed() >= durationMs_) {
        finish(true);
        return;
    }
    pressStart();
}

void SoakDriver::pressStart()
{
    auto *operation = main_.windows().existing<WindowBedienen>();
    const bool right = turnsStarted_ % 2 == 0;
    click(operation, right ? "BtnRechts" : "BtnLinks");
    child<QSlider>(operation, "SliderDoel")->setValue(right ? TargetRight : TargetLeft);
    click(operation, "BtnStart");
    ++turnsStarted_;
}

void SoakDriver::checkProgress()
{
    if (port_.reports() == lastReports_) {
        finish(false, "no position report for a second");
        return;
    }
    lastReports_ = port_.reports();
}

void SoakDriver::report(const char *when)
{
    const qint64 reports = port_.reports() - startReports_;
    const double seconds = static_cast<double>(running_.elapsed()) / 1000.0;
    std::printf("%-6s %7.1f s  rss %7lld kB  reports %8lld  turns %6lld\n", when, soaking_ ? seconds : 0.0,
                static_cast<long long>(ResidentMemory::kilobytes()), static_cast<long long>(reports),
                static_cast<long long>(turnsStarted_));
    std::fflush(stdout);
}

void SoakDriver::finish(bool ok, const char *reason)
{
    if (ended_)
        return;
    ended_ = true;
    setUp_.stop();
    progress_.stop();
    minute_.stop();
    if (reason)
        std::fprintf(stderr, "bench-soak: %s\n", reason);
    if (soaking_) {
        report("end");
        const qint64 reports = port_.reports() - startReports_;
        const double seconds = static_cast<double>(running_.elapsed()) / 1000.0;
        std::printf("rss growth %lld kB, %lld reports processed (%.0f per second), %lld turns\n",
                    static_cast<long long>(ResidentMemory::kilobytes() - startKilobytes_),
                    static_cast<long long>(reports), seconds > 0 ? static_cast<double>(reports) / seconds : 0.0,
                    static_cast<long long>(turnsStarted_));
        std::fflush(stdout);
    }
    emit finished(ok);
}
