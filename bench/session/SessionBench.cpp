#include "SessionBench.h"

#include <brokerport/BrokerPort.h>
#include <link/Protocol.h>
#include <mqtt/BrokerAddress.h>
#include <platform/QtSerialPortService.h>

#include <QCoreApplication>

#include <cstdio>

namespace {
const QString Host = QStringLiteral("127.0.0.1");
const QString Id = QStringLiteral("tt1");
// The simulator and the bridge start, the bridge greets the RVC
// Protocol::GreetingDelayMs after opening the port.
constexpr int StartPatienceMs = 15000;
constexpr int RetryMs = 200;
constexpr int EndPatienceMs = 5000;
constexpr qint64 MarginNs = 1'000'000;
} // namespace

SessionBench::SessionBench(const Options &options, QObject *parent)
    : QObject(parent)
    , options_(options)
{
    stall_.setSingleShot(true);
    connect(&stall_, &QTimer::timeout, this, [this] {
        if (phase_ == Phase::Ending)
            wrapUp();
        else
            fail(QStringLiteral("stalled"));
    });
    retry_.setSingleShot(true);
    retry_.setInterval(RetryMs);
    connect(&retry_, &QTimer::timeout, this, &SessionBench::openThroughBridge);
    connect(&broker_, &BrokerProcess::died, this,
            [this](const QString &why) { fail(QStringLiteral("the broker ended: %1").arg(why)); });
    connect(&broker_, &BrokerProcess::stopped, this, [this] {
        phase_ = Phase::Done;
        emit finished(endStatus_);
    });
    connect(&simulator_, &QProcess::readyReadStandardOutput, this, &SessionBench::onSimulatorOutput);
    bridge_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

SessionBench::~SessionBench()
{
    for (QProcess *process : {&bridge_, &simulator_}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(EndPatienceMs);
        }
    }
}

void SessionBench::start()
{
    QString error;
    if (!broker_.launch(&error)) {
        fail(error);
        return;
    }
    // Answers at once, a position a millisecond: the fastest it goes.
    simulator_.start(options_.simulatorProgram,
                     {QStringLiteral("--reply-ms"), QStringLiteral("0"), QStringLiteral("--step-ms"),
                      QStringLiteral("1"), QStringLiteral("--name"),
                      QStringLiteral("bench-session-%1").arg(QCoreApplication::applicationPid())});
    stall_.start(StartPatienceMs);
}

void SessionBench::onSimulatorOutput()
{
    if (!device_.isEmpty() || !simulator_.canReadLine())
        return;
    // Its first line is the terminal it serves.
    device_ = QString::fromLocal8Bit(simulator_.readLine()).trimmed();
    phase_ = Phase::Local;
    exercise(std::make_unique<QtSerialPortService>(), device_);
}

void SessionBench::exercise(std::unique_ptr<SerialPortService> port, const QString &location)
{
    exercise_.reset();
    port_ = std::move(port);
    exercise_ = std::make_unique<PortExercise>(*port_);
    connect(exercise_.get(), &PortExercise::done, this, &SessionBench::onExerciseDone);
    connect(exercise_.get(), &PortExercise::failed, this, &SessionBench::fail);
    connect(port_.get(), &SerialPortService::deviceLost, this, [this] { fail(QStringLiteral("the port was lost")); });
    connect(port_.get(), &SerialPortService::opened, this, [this] {
        stall_.stop();
        phase_ = Phase::Remote;
        exercise_->roundTrips(options_.warmUp, options_.samples);
    });
    connect(port_.get(), &SerialPortService::openFailed, this, [this](const PortOpenFailure &failure) {
        // The bridge is still greeting the RVC: not online yet.
        if (failure.kind == PortOpenFailure::Kind::Offline)
            retry_.start();
        else
            fail(failure.systemText);
    });
    PortOpenFailure failure;
    if (!port_->open(location, &failure)) {
        fail(QStringLiteral("%1 does not open: %2").arg(location, failure.systemText));
        return;
    }
    if (port_->isOpen()) {
        stall_.stop();
        exercise_->roundTrips(options_.warmUp, options_.samples);
    }
}

void SessionBench::openThroughBridge()
{
    BrokerPort::Settings settings;
    settings.broker = {Host, broker_.port()};
    settings.program = QStringLiteral("bench-session");
    settings.clientHost = Host;
    exercise(std::make_unique<BrokerPort>(settings), QLatin1String(BrokerPort::Prefix) + Id);
}

void SessionBench::onExerciseDone()
{
    switch (phase_) {
    case Phase::Local:
        local_.trips = exercise_->samples();
        phase_ = Phase::LocalRevolution;
        exercise_->revolution();
        return;
    case Phase::LocalRevolution:
        keepRevolution(local_);
        phase_ = Phase::Bridging;
        bridge_.start(options_.bridgeProgram,
                      {QStringLiteral("--broker"), QStringLiteral("%1:%2").arg(Host).arg(broker_.port()),
                       QStringLiteral("--turntable"), QStringLiteral("%1=%2").arg(Id, device_),
                       QStringLiteral("--client-id"),
                       QStringLiteral("bench-session-bridge-%1").arg(QCoreApplication::applicationPid())});
        stall_.start(StartPatienceMs);
        openThroughBridge();
        return;
    case Phase::Remote:
        remote_.trips = exercise_->samples();
        phase_ = Phase::RemoteRevolution;
        exercise_->revolution();
        return;
    case Phase::RemoteRevolution:
        keepRevolution(remote_);
        printFigures();
        phase_ = Phase::Ending;
        // SIGTERM: the bridge says goodbye to the RVC and leaves.
        bridge_.terminate();
        stall_.start(EndPatienceMs);
        connect(&bridge_, &QProcess::finished, this, &SessionBench::wrapUp, Qt::UniqueConnection);
        return;
    case Phase::Starting:
    case Phase::Bridging:
    case Phase::Ending:
    case Phase::Done:
        return;
    }
}

void SessionBench::keepRevolution(Figures &figures)
{
    figures.reports = exercise_->reports();
    figures.positions = exercise_->positions();
    figures.revolutionNs = exercise_->revolutionNs();
    port_->close();
}

void SessionBench::printFigures() const
{
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("%d round trips a path after %d to warm up\n", options_.samples, options_.warmUp);
    std::printf("%-46s %10s %10s\n", "status request -> its answer", "median", "p99");
    std::printf("%-46s %7.3f ms %7.3f ms\n", "local pseudo-terminal", LatencySamples::ms(local_.trips.medianNs()),
                LatencySamples::ms(local_.trips.p99Ns()));
    std::printf("%-46s %7.3f ms %7.3f ms\n", "through broker and bridge (session)",
                LatencySamples::ms(remote_.trips.medianNs()), LatencySamples::ms(remote_.trips.p99Ns()));
    const qint64 added = remote_.trips.medianNs() - local_.trips.medianNs();
    std::printf("%-46s %7.3f ms              target: at most 1 ms: %s\n", "added by the session at the median",
                LatencySamples::ms(added), verdict(added <= MarginNs));
    std::printf("one revolution at one report a millisecond (%d positions)\n", Protocol::PositionCount);
    std::printf("%-46s %3d reports, %2d positions in %7.1f ms\n", "local pseudo-terminal", local_.reports,
                local_.positions, LatencySamples::ms(local_.revolutionNs));
    std::printf("%-46s %3d reports, %2d positions in %7.1f ms   target: none lost: %s\n",
                "through broker and bridge (session)", remote_.reports, remote_.positions,
                LatencySamples::ms(remote_.revolutionNs),
                verdict(remote_.positions == Protocol::PositionCount && remote_.reports == local_.reports));
    std::fflush(stdout);
}

void SessionBench::wrapUp()
{
    if (phase_ == Phase::Done)
        return;
    phase_ = Phase::Done;
    stall_.stop();
    retry_.stop();
    exercise_.reset();
    port_.reset();
    simulator_.terminate();
    simulator_.waitForFinished(EndPatienceMs);
    broker_.stop();
}

void SessionBench::fail(const QString &why)
{
    if (phase_ == Phase::Done)
        return;
    std::fprintf(stderr, "bench-session: %s\n", qPrintable(why));
    endStatus_ = 1;
    if (bridge_.state() != QProcess::NotRunning)
        bridge_.kill();
    wrapUp();
}
