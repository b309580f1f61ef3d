#include "BridgeBench.h"

#include <link/Datagram.h>
#include <link/Protocol.h>
#include <mqtt/MqttClient.h>
#include <sim/SimulatorOptions.h>
#include <sim/pty/Simulator.h>
#include <topics/StatusWords.h>
#include <topics/TurntableTopics.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>

namespace {
const QString Host = QStringLiteral("127.0.0.1");
const QString FloorTopic = QStringLiteral("bench/floor");
const QString Root = QStringLiteral("rvc");
const QString Id = QStringLiteral("tt1");
const TurntableTopics Topics(Root, {}, Id);
const QString PositionTopic = Topics.command(QStringLiteral("position"));
const QString StateTopic = Topics.state();
const QString StatusTopic = Topics.status();
const QString ErrorTopic = Topics.error();

// The simulator answers at once and turns one position a millisecond, so
// a sample never waits for a pretend motor.
SimulatorOptions simulatorOptions()
{
    SimulatorOptions options;
    options.replyMs = 0;
    options.stepMs = 1;
    options.position = 1;
    return options;
}

// Turns go back and forth between two neighbours, reports between two
// others, so every sample changes the state.
constexpr int TurnFrom = 1;
constexpr int TurnTo = 2;
constexpr int ReportA = 10;
constexpr int ReportB = 11;

constexpr int ConnectPatienceMs = 10000;
// The bridge greets the RVC Protocol::GreetingDelayMs after opening the port.
constexpr int BridgePatienceMs = 15000;
constexpr int SamplePatienceMs = 2000;
// The bridge says goodbye to the RVC and to the broker, both at hand.
constexpr int EndPatienceMs = 5000;
// Enough of the bridge's output to say why it failed.
constexpr qsizetype KeptOutput = 16 * 1024;
// Resident memory target, in bytes; under Wine, Wine's own libraries and
// the Windows system's are in the process too.
constexpr qint64 MemoryTarget = 15'000'000;
constexpr qint64 WindowsMemoryTarget = 20'000'000;
// How far above the broker's own floor the median of a path through the
// bridge may lie; under Wine, each system call goes through Wine's server
// the more often.
constexpr qint64 MarginNs = 500'000;
constexpr qint64 WindowsMarginNs = 1'000'000;
// Wine starts the Windows program before it connects.
constexpr int WindowsBridgePatienceMs = 60000;

// "Z:\tmp\..." for a path of this machine: Wine's drive Z: is its root.
QString windowsPath(const QString &path)
{
    return QStringLiteral("Z:") + QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

MqttClient::Options clientOptions(int port, const QString &role, const QStringList &subscriptions)
{
    MqttClient::Options options;
    options.host = Host;
    options.port = port;
    options.clientId = QStringLiteral("bench-mqtt-%1-%2").arg(role).arg(QCoreApplication::applicationPid());
    options.subscriptions = subscriptions;
    return options;
}
} // namespace

BridgeBench::BridgeBench(const Options &options, QObject *parent)
    : QObject(parent)
    , options_(options)
{
    stall_.setSingleShot(true);
    connect(&stall_, &QTimer::timeout, this, &BridgeBench::onStall);
    connect(&broker_, &BrokerProcess::died, this,
            [this](const QString &why) { fail(QStringLiteral("the broker ended: %1").arg(why)); });
    connect(&broker_, &BrokerProcess::stopped, this, [this] {
        phase_ = Phase::Done;
        emit finished(endStatus_);
    });
    connect(&probe_, &LineProbe::datagram, this, &BridgeBench::onDatagram);

    bridge_.setProcessChannelMode(QProcess::MergedChannels);
    connect(&bridge_, &QProcess::readyRead, this, [this] {
        bridgeOutput_ += bridge_.readAll();
        if (bridgeOutput_.size() > KeptOutput)
            bridgeOutput_ = bridgeOutput_.right(KeptOutput);
    });
    connect(&bridge_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError problem) {
        if (problem == QProcess::FailedToStart)
            fail(QStringLiteral("cannot start %1: %2").arg(options_.bridgeProgram, bridge_.errorString()));
    });
    connect(&bridge_, &QProcess::finished, this, [this](int code) {
        if (phase_ == Phase::Ending) {
            stall_.stop();
            broker_.stop();
        } else
            fail(QStringLiteral("rvc-mqtt ended with status %1").arg(code));
    });
}

BridgeBench::~BridgeBench()
{
    // Ended early: the bridge is killed, which is no news.
    phase_ = Phase::Done;
    if (bridge_.state() != QProcess::NotRunning) {
        bridge_.kill();
        bridge_.waitForFinished(1000);
    }
}

void BridgeBench::start()
{
    QString error;
    if (!broker_.launch(&error))
        return fail(error);
    QString lineName;
    if (windows()) {
        if (!logPipe_.open(&error))
            return fail(QStringLiteral("cannot make the simulator's log pipe: %1").arg(error));
        lineName = QStringLiteral("the simulator in %1").arg(options_.windowsBridge);
    } else {
        if (!line_.open(&error))
            return fail(QStringLiteral("cannot open a pseudo-terminal: %1").arg(error));
        simulator_ = std::make_unique<Simulator>(simulatorOptions(), line_, &probe_);
        lineName = line_.slavePath();
    }

    publisher_ = std::make_unique<MqttClient>(clientOptions(broker_.port(), QStringLiteral("pub"), {}));
    subscriber_ = std::make_unique<MqttClient>(
        clientOptions(broker_.port(), QStringLiteral("sub"), {FloorTopic, StateTopic, StatusTopic, ErrorTopic}));
    connect(subscriber_.get(), &MqttClient::message, this, &BridgeBench::onMessage);
    for (MqttClient *client : {publisher_.get(), subscriber_.get()}) {
        connect(client, &MqttClient::connected, this, &BridgeBench::onClientConnected);
        if (!client->start(&error))
            return fail(error);
    }
    std::printf("bench-mqtt: mosquitto on %s:%d, the RVC simulated on %s, commands and state at QoS 0\n",
                qPrintable(Host), broker_.port(), qPrintable(lineName));
    std::fflush(stdout);
    stall_.start(ConnectPatienceMs);
}

void BridgeBench::onClientConnected()
{
    if (phase_ == Phase::Connecting && publisher_->isConnected() && subscriber_->isConnected())
        enter(Phase::Floor);
}

void BridgeBench::enter(Phase phase)
{
    phase_ = phase;
    begun_ = 0;
    switch (phase) {
    case Phase::Floor:
    case Phase::Command:
    case Phase::Report:
        QMetaObject::invokeMethod(this, &BridgeBench::beginSample, Qt::QueuedConnection);
        break;
    case Phase::BridgeStarting:
        startBridge();
        break;
    case Phase::Flood:
        stall_.stop();
        idleMemory_ = ProcessMemory::of(bridge_.processId());
        startFlood();
        break;
    case Phase::Ending:
        stall_.stop();
        printFigures();
        // SIGTERM: the bridge says goodbye to the RVC and leaves. Under
        // Wine, Ctrl-C does, as a console control event.
        if (windows())
            ::kill(static_cast<pid_t>(bridge_.processId()), SIGINT);
        else
            bridge_.terminate();
        stall_.start(EndPatienceMs);
        break;
    case Phase::Connecting:
    case Phase::Done:
        break;
    }
}

void BridgeBench::startBridge()
{
    if (windows()) {
        // As fast as the Linux run's simulator; the log is the pipe.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RVC_SIMULATOR_OPTIONS"),
                           QStringLiteral("--reply-ms 0 --step-ms 1 --position 1 --log %1")
                               .arg(windowsPath(logPipe_.path())));
        bridge_.setProcessEnvironment(environment);
        bridge_.start(QStringLiteral("wine"),
                      {options_.windowsBridge, QStringLiteral("--broker"),
                       QStringLiteral("%1:%2").arg(Host).arg(broker_.port()), QStringLiteral("--turntable"),
                       QStringLiteral("tt1=RVC-simulator"), QStringLiteral("--no-discovery")});
        stall_.start(WindowsBridgePatienceMs);
        return;
    }
    const QStringList arguments {
        QStringLiteral("--broker"),    QStringLiteral("%1:%2").arg(Host).arg(broker_.port()),
        QStringLiteral("--turntable"), QStringLiteral("tt1=%1").arg(line_.slavePath()),
        QStringLiteral("--client-id"), QStringLiteral("bench-mqtt-bridge-%1").arg(QCoreApplication::applicationPid()),
    };
    bridge_.start(options_.bridgeProgram, arguments);
    stall_.start(BridgePatienceMs);
}

void BridgeBench::startFlood()
{
    stops_ = std::make_unique<StopUnderFlood>(options_.stops, BrokerAddress {Host, broker_.port()}, Root, Id,
                                              *publisher_, *subscriber_, probe_);
    connect(stops_.get(), &StopUnderFlood::failed, this, &BridgeBench::fail);
    connect(stops_.get(), &StopUnderFlood::done, this, [this] {
        // Read while the flood still runs, before the session ends.
        floodMemory_ = ProcessMemory::of(bridge_.processId());
        stops_->finish();
        enter(Phase::Ending);
    });
    stops_->start();
}

void BridgeBench::beginSample()
{
    if (phase_ != Phase::Floor && phase_ != Phase::Command && phase_ != Phase::Report)
        return;
    const bool even = begun_ % 2 == 0;
    ++begun_;
    stall_.start(SamplePatienceMs);
    switch (phase_) {
    case Phase::Floor:
        awaited_ = begun_;
        sentNs_ = LatencySamples::nowNs();
        publisher_->publish(FloorTopic, QByteArray::number(awaited_), false);
        break;
    case Phase::Command:
        // The bridge stands at TurnFrom before the first sample.
        awaited_ = even ? TurnTo : TurnFrom;
        lineNs_ = -1;
        sentNs_ = LatencySamples::nowNs();
        publisher_->publish(PositionTopic, QByteArray::number(awaited_), false);
        break;
    case Phase::Report: {
        awaited_ = even ? ReportA : ReportB;
        const QByteArray report = Datagram::frame(Protocol::CmdPositieMelding, {Protocol::MotorStopped, awaited_});
        sentNs_ = LatencySamples::nowNs();
        line_.send(report);
        break;
    }
    default:
        break;
    }
}

void BridgeBench::endSample(qint64 ns)
{
    stall_.stop();
    LatencySamples &samples = currentSamples();
    if (begun_ > options_.warmUp)
        samples.add(ns);
    if (samples.count() < options_.samples) {
        // From the loop, not from inside the client's callback that ended
        // this sample.
        QMetaObject::invokeMethod(this, &BridgeBench::beginSample, Qt::QueuedConnection);
        return;
    }
    switch (phase_) {
    case Phase::Floor:
        enter(Phase::BridgeStarting);
        break;
    case Phase::Command:
        if (windows()) {
            idleMemory_ = ProcessMemory::of(bridge_.processId());
            enter(Phase::Ending);
        } else
            enter(Phase::Report);
        break;
    case Phase::Report:
        enter(Phase::Flood);
        break;
    default:
        break;
    }
}

LatencySamples &BridgeBench::currentSamples()
{
    switch (phase_) {
    case Phase::Command:
        return command_;
    case Phase::Report:
        return report_;
    default:
        return floor_;
    }
}

void BridgeBench::onMessage(const QString &topic, const QByteArray &payload, bool retained)
{
    const qint64 now = LatencySamples::nowNs();
    if (retained)
        return;
    if (topic == ErrorTopic)
        return fail(QStringLiteral("the bridge refused a command: %1").arg(QString::fromUtf8(payload)));
    if (topic == FloorTopic) {
        if (phase_ == Phase::Floor && payload == QByteArray::number(awaited_))
            endSample(now - sentNs_);
        return;
    }
    if (topic == StatusTopic) {
        if (phase_ == Phase::BridgeStarting && payload == StatusWords::Online)
            enter(Phase::Command);
        return;
    }
    if (topic != StateTopic)
        return;
    const QJsonObject state = QJsonDocument::fromJson(payload).object();
    const bool arrived = state.value(QStringLiteral("position")).toInt() == awaited_
        && !state.value(QStringLiteral("moving")).toBool();
    if (!arrived)
        return;
    if (phase_ == Phase::Command && lineNs_ >= 0)
        endSample(lineNs_ - sentNs_);
    else if (phase_ == Phase::Report)
        endSample(now - sentNs_);
}

void BridgeBench::onDatagram(const QByteArray &bytes, qint64 atNs)
{
    if (phase_ == Phase::Command && static_cast<unsigned char>(bytes.at(1)) == Protocol::CmdDraaiNaar && lineNs_ < 0)
        lineNs_ = atNs;
}

void BridgeBench::onStall()
{
    switch (phase_) {
    case Phase::Connecting:
        return fail(QStringLiteral("no connection to the broker"));
    case Phase::BridgeStarting:
        return fail(QStringLiteral("rvc-mqtt did not report the simulated RVC online"));
    case Phase::Ending:
        // The figures stand, but a bridge that will not stop is a fault.
        endStatus_ = 1;
        std::fprintf(stderr, "bench-mqtt: rvc-mqtt did not end within %d ms of SIGTERM; killed\n", EndPatienceMs);
        bridge_.kill();
        return;
    default:
        break;
    }
    // A subscription may still be on its way when the first samples go out;
    // past the warm-up a lost sample is a fault, not a figure.
    if (begun_ <= options_.warmUp) {
        beginSample();
        return;
    }
    fail(QStringLiteral("sample %1 never arrived").arg(begun_));
}

void BridgeBench::printFigures() const
{
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("%d samples a path after %d to warm up\n", options_.samples, options_.warmUp);
    std::printf("%-42s %10s %10s\n", "", "median", "p99");
    std::printf("%-42s %7.3f ms %7.3f ms\n", "floor: broker publish -> receive", LatencySamples::ms(floor_.medianNs()),
                LatencySamples::ms(floor_.p99Ns()));
    const qint64 margin = windows() ? WindowsMarginNs : MarginNs;
    const qint64 limit = floor_.medianNs() + margin;
    const QByteArray target = QStringLiteral("target: median within %1 ms of the floor")
                                  .arg(LatencySamples::ms(margin))
                                  .toUtf8();
    std::printf("%-42s %7.3f ms %7.3f ms   %s: %s\n", "command published -> datagram on the line",
                LatencySamples::ms(command_.medianNs()), LatencySamples::ms(command_.p99Ns()), target.constData(),
                verdict(command_.medianNs() <= limit));
    if (report_.count() > 0)
        std::printf("%-42s %7.3f ms %7.3f ms   %s: %s\n", "report on the line -> state received",
                    LatencySamples::ms(report_.medianNs()), LatencySamples::ms(report_.p99Ns()), target.constData(),
                    verdict(report_.medianNs() <= limit));
    if (stops_)
        stops_->printFigures();
    const qint64 memoryTarget = windows() ? WindowsMemoryTarget : MemoryTarget;
    const auto printMemory = [&verdict, memoryTarget](const char *label, const ProcessMemory::Resident &memory) {
        if (memory.nowKb < 0) {
            std::printf("%-42s unknown\n", label);
            return;
        }
        const qint64 bytes = memory.nowKb * 1024;
        std::printf("%-42s %7.1f MB (peak %.1f MB)   target: under %lld MB: %s\n", label,
                    static_cast<double>(bytes) / 1e6, static_cast<double>(memory.peakKb * 1024) / 1e6,
                    static_cast<long long>(memoryTarget / 1'000'000), verdict(bytes < memoryTarget));
    };
    if (windows()) {
        printMemory("rvc-mqtt.exe under Wine (VmRSS), idle", idleMemory_);
    } else {
        printMemory("rvc-mqtt resident memory (VmRSS), idle", idleMemory_);
        printMemory("rvc-mqtt VmRSS under the session's flood", floodMemory_);
    }
    std::fflush(stdout);
}

void BridgeBench::fail(const QString &why)
{
    if (phase_ == Phase::Done)
        return;
    phase_ = Phase::Done;
    stall_.stop();
    std::fprintf(stderr, "bench-mqtt: %s\n", qPrintable(why));
    if (!bridgeOutput_.isEmpty())
        std::fprintf(stderr, "rvc-mqtt said:\n%s", bridgeOutput_.constData());
    emit finished(1);
}
