// Where the start of rvc-config goes, phase by phase, beside the minimal Qt
// Widgets window of startup.sh. Every run is a fresh process: the benchmark
// executes itself again and hands the new process the moment of the exec,
// so the time the dynamic loader spends before main() counts as well.
//
// The application runs the steps of app/main.cpp in their order. The fonts
// and the pictures shown at start are loaded just before the main window is
// built, so that their cost stands apart from building the controls; the
// port list is timed wherever the main window asks for it.
//
//   bench-startup-phases [runs]      (needs a display; see phases.sh)

#include <Fonts.h>
#include <Pictures.h>
#include <PortList.h>
#include <WindowMain.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int DefaultRuns = 9;
// The window must have painted well before this; a run that takes longer
// has gone wrong and stops.
constexpr int GiveUpMs = 10000;

double nowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The phases in the order they are printed.
const char *const Phases[] = {
    "libraries (exec to main)",
    "application object",
    "window icon",
    "fonts",
    "pictures shown at start",
    "building the controls",
    "port list before the frame",
    "show (native window, map)",
    "first paint",
    "port list after the frame",
};
const char *const ToMapped = "exec to map request";
const char *const ToFrame = "exec to first frame";

// Notices when the window under watch has handled its first expose, which
// paints every widget and puts the frame on the screen.
class WatchingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    void watch(QWidget *window) { watched_ = window; }
    double firstFrameAt() const { return firstFrameAt_; }

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool handled = QApplication::notify(receiver, event);
        if (firstFrameAt_ == 0.0 && event->type() == QEvent::Expose && watched_ != nullptr
            && receiver == watched_->windowHandle() && watched_->windowHandle()->isExposed()) {
            firstFrameAt_ = nowMs();
            if (onFirstFrame)
                onFirstFrame();
        }
        return handled;
    }

    std::function<void()> onFirstFrame;

private:
    QWidget *watched_ = nullptr;
    double firstFrameAt_ = 0.0;
};

class PhaseClock
{
public:
    explicit PhaseClock(double execAt)
        : execAt_(execAt)
        , last_(execAt)
    { }

    // Ends the phase that ran since the last mark.
    void mark(const char *phase)
    {
        const double now = nowMs();
        add(phase, now - last_);
        last_ = now;
    }
    void add(const char *phase, double ms) { figures_[phase] += ms; }
    void restart() { last_ = nowMs(); }
    double sinceExec(double at) const { return at - execAt_; }

    void print() const
    {
        for (const auto &[phase, ms] : figures_)
            std::printf("%s\t%.3f\n", phase.c_str(), ms);
        std::fflush(stdout);
    }

private:
    double execAt_;
    double last_;
    std::map<std::string, double> figures_;
};

int runApplication(int argc, char **argv, double execAt)
{
    PhaseClock clock(execAt);
    clock.mark(Phases[0]);

    WatchingApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RVC-Config"));
    QApplication::setOrganizationName(QStringLiteral("Railvox"));
    clock.mark(Phases[1]);

    QApplication::setWindowIcon(QIcon(Pictures::get(QStringLiteral("rvc-config.png"))));
    QApplication::setQuitOnLastWindowClosed(false);
    clock.mark(Phases[2]);

    QFontDatabase::families();
    for (int pointSize : {0, 12, 14, 16})
        QFontMetrics(Fonts::arialBold(pointSize)).height();
    QFontMetrics(QApplication::font()).height();
    clock.mark(Phases[3]);

    for (const char *picture : {"nederlandsevlagH.png", "duitsevlagD.jpg", "engelsevlagD.jpg",
                                "Icoon RVC Config klein.png", "Bedrijfslogo.png"})
        Pictures::get(QString::fromLatin1(picture));
    clock.mark(Phases[4]);

    bool portsListed = false;
    const auto finishWhenDone = [&] {
        if (portsListed && app.firstFrameAt() > 0.0)
            QTimer::singleShot(0, &app, &QApplication::quit);
    };
    WindowMain window({}, [&] {
        const double start = nowMs();
        QList<PortEntry> ports = PortList::availablePorts();
        const double ms = nowMs() - start;
        if (app.firstFrameAt() > 0.0) {
            clock.add(Phases[9], ms);
        } else {
            clock.add(Phases[6], ms);
            // Not part of building the controls.
            clock.add(Phases[5], -ms);
        }
        portsListed = true;
        finishWhenDone();
        return ports;
    });
    clock.mark(Phases[5]);

    app.watch(&window);
    window.show();
    clock.mark(Phases[7]);
    const double mappedAt = nowMs();
    app.onFirstFrame = finishWhenDone;
    QTimer::singleShot(GiveUpMs, &app, [] {
        std::fprintf(stderr, "bench-startup-phases: no first frame or no port list\n");
        std::exit(1);
    });
    QApplication::exec();
    clock.add(Phases[8], app.firstFrameAt() - mappedAt);
    clock.add(ToMapped, clock.sinceExec(mappedAt));
    clock.add(ToFrame, clock.sinceExec(app.firstFrameAt()));
    clock.print();
    return 0;
}

// What bench-minimal-window does, timed the same way.
int runMinimal(int argc, char **argv, double execAt)
{
    PhaseClock clock(execAt);
    clock.mark(Phases[0]);
    WatchingApplication app(argc, argv);
    clock.mark(Phases[1]);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt Widgets window"));
    window.setFixedSize(320, 598);
    clock.mark(Phases[5]);
    app.watch(&window);
    window.show();
    clock.mark(Phases[7]);
    const double mappedAt = nowMs();
    app.onFirstFrame = [&app] { QTimer::singleShot(0, &app, &QApplication::quit); };
    QTimer::singleShot(GiveUpMs, &app, [] {
        std::fprintf(stderr, "bench-startup-phases: no first frame\n");
        std::exit(1);
    });
    QApplication::exec();
    clock.add(Phases[8], app.firstFrameAt() - mappedAt);
    clock.add(ToMapped, clock.sinceExec(mappedAt));
    clock.add(ToFrame, clock.sinceExec(app.firstFrameAt()));
    clock.print();
    return 0;
}

using Figures = std::map<std::string, double>;

// Starts this program again in the given role and collects what it prints.
bool runOnce(const char *role, Figures &figures)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string execAt = std::to_string(nowMs());
        execl("/proc/self/exe", "bench-startup-phases", role, execAt.c_str(), static_cast<char *>(nullptr));
        std::_Exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            figures[line.substr(0, tab)] = std::atof(line.c_str() + tab + 1);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return true;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int measure(int runs)
{
    std::map<std::string, std::vector<double>> app;
    std::map<std::string, std::vector<double>> minimal;
    // One warm-up run each fills the page cache; then the two take turns.
    for (int run = -1; run < runs; ++run) {
        Figures a;
        Figures m;
        if (!runOnce("--application", a) || !runOnce("--minimal", m)) {
            std::fprintf(stderr, "bench-startup-phases: a run failed\n");
            return 1;
        }
        if (run < 0)
            continue;
        for (const auto &[phase, ms] : a)
            app[phase].push_back(ms);
        for (const auto &[phase, ms] : m)
            minimal[phase].push_back(ms);
    }

    std::printf("Start-up phases, median of %d runs each (ms); the minimal window is bench-minimal-window's code\n",
                runs);
    std::printf("%-30s %12s %12s %12s\n", "", "rvc-config", "minimal", "difference");
    const auto row = [&](const char *phase) {
        const double a = median(app[phase]);
        const double m = median(minimal[phase]);
        std::printf("%-30s %12.2f %12.2f %12.2f\n", phase, a, m, a - m);
    };
    for (const char *phase : Phases)
        row(phase);
    row(ToMapped);
    row(ToFrame);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--application") == 0)
        return runApplication(1, argv, std::atof(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--minimal") == 0)
        return runMinimal(1, argv, std::atof(argv[2]));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRuns;
    return measure(runs);
}
