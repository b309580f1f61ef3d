// How long the turntable disc takes to draw, and whether the operation
// window keeps up with the position reports the serial line can deliver.

#include <app/WindowMain.h>
#include <link/Datagram.h>
#include <link/Protocol.h>
#include <operation/CanvasDraaiSchijf.h>
#include <operation/DiscPainter.h>
#include <operation/WindowBedienen.h>
#include <tests/support/NullSerialPort.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

namespace {

// 19200 baud, 8N1: ten bits on the wire per byte; a report is six bytes.
constexpr double BitsPerSecond = 19200.0;
constexpr double BitsPerByte = 10.0;
constexpr double ReportBytes = 6.0;
constexpr double LineReportSeconds = ReportBytes * BitsPerByte / BitsPerSecond;

// Wall time is what the user sees, but other processes on a shared
// machine inflate it; this thread's processor time is reported beside it.
struct Clock
{
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = threadCpuSeconds();

    static double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
};

struct Totals
{
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    long long reports = 0;

    // Adds the time since start; returns the wall seconds.
    double add(const Clock &start)
    {
        const Clock end;
        const double wall = std::chrono::duration<double>(end.wall - start.wall).count();
        seconds += wall;
        cpuSeconds += end.cpu - start.cpu;
        ++reports;
        return wall;
    }
};
Totals reportTotals;
Totals paintTotals;

// A port that hands the main window whatever bytes the benchmark put
// waiting and drops everything written to it.
class ReplayPort : public NullSerialPort
{
public:
    QByteArray readAll() override { return std::exchange(waiting_, {}); }

    // Puts bytes waiting and tells the reader, as the port does when they
    // arrive.
    void arrive(const QByteArray &bytes)
    {
        waiting_ += bytes;
        emit dataAvailable();
    }

private:
    QByteArray waiting_;
};

void BM_DiscPaint(benchmark::State &state)
{
    // Only the last, full-length run of each benchmark counts in the summary.
    paintTotals = {};
    QImage image(DiscPainter::CanvasSize, QImage::Format_ARGB32);
    int position = 0;
    for (auto _ : state) {
        position = position % Protocol::PositionCount + 1;
        const Clock start;
        {
            QPainter g(&image);
            DiscPainter::paint(g, image.size(), DiscView {position, position % 2 == 0});
        }
        state.SetIterationTime(paintTotals.add(start));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DiscPaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReportToRepaint(benchmark::State &state)
{
    reportTotals = {};
    auto replay = std::make_unique<ReplayPort>();
    ReplayPort &port = *replay;
    WindowMain main(std::move(replay), [] { return QList<PortEntry>(); });
    main.PushbRVCBedienen_Action();
    auto *operation = main.windows().existing<WindowBedienen>();
    auto *canvas = operation->findChild<CanvasDraaiSchijf *>(QStringLiteral("CanvasDraaiSchijf"));
    QCoreApplication::processEvents();

    int position = 0;
    for (auto _ : state) {
        position = position % Protocol::PositionCount + 1;
        const QByteArray report = Datagram::frame(Protocol::CmdPositieMelding, {Protocol::MotorRight, position});
        port.arrive(report.first(report.size() - 1));

        const Clock start;
        port.arrive(report.last(1));
        canvas->repaint();
        state.SetIterationTime(reportTotals.add(start));

        if (main.shared().DraaiPositieHuidig != position)
            state.SkipWithError("report not processed");
    }
    main.windows().close<WindowBedienen>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_ReportToRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

void printFollowing(const char *clock, double perReport)
{
    const double windowRate = 1.0 / perReport;
    const double lineRate = 1.0 / LineReportSeconds;
    std::printf("  %-4s %8.1f us per report -> the window can follow %.0f reports/s, %.1f times the %.0f "
                "reports/s the line carries (busy %.1f%% at full line rate)\n",
                clock, perReport * 1e6, windowRate, windowRate / lineRate, lineRate,
                100.0 * perReport / LineReportSeconds);
}

void printSummary()
{
    if (paintTotals.reports > 0) {
        const auto n = static_cast<double>(paintTotals.reports);
        std::printf("\nDisc paint, 310x310 into a QImage, mean of %lld paints: %.1f us wall, %.1f us cpu\n",
                    paintTotals.reports, paintTotals.seconds / n * 1e6, paintTotals.cpuSeconds / n * 1e6);
    }
    if (reportTotals.reports > 0) {
        const auto n = static_cast<double>(reportTotals.reports);
        std::printf("Report 10, last byte in to disc repainted, mean of %lld reports; line: 19200 baud, "
                    "6 bytes = %.3f ms per report\n",
                    reportTotals.reports, LineReportSeconds * 1e3);
        printFollowing("wall", reportTotals.seconds / n);
        printFollowing("cpu", reportTotals.cpuSeconds / n);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
