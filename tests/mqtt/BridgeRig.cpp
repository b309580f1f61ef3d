#include "BridgeRig.h"

#include <link/Datagram.h>
#include <link/Protocol.h>

#include <QFileInfo>
#include <QTest>

namespace {
QString bridgeProgram()
{
    return qEnvironmentVariable("RVC_MQTT");
}
} // namespace

BridgeRig::BridgeRig()
{
    bridge_.setProcessChannelMode(QProcess::MergedChannels);
}

BridgeRig::~BridgeRig()
{
    if (bridge_.state() != QProcess::NotRunning) {
        bridge_.kill();
        bridge_.waitForFinished(Patience);
    }
}

void BridgeRig::startBroker()
{
    broker_.start(Patience);
}

void BridgeRig::startProbe()
{
    probe_ = std::make_unique<MqttProbe>(broker_.port());
    probe_->start(Patience);
}

void BridgeRig::startSimulator(const QStringList &arguments)
{
    // Quick steps, so a turn of a few positions takes a moment.
    simulator_.start(QStringList {QStringLiteral("--step-ms"), QStringLiteral("20")} + arguments, Patience);
}

void BridgeRig::startBridge(const QStringList &arguments)
{
    QVERIFY2(QFileInfo(bridgeProgram()).isExecutable(), "RVC_MQTT must name the built rvc-mqtt");
    QStringList all {QStringLiteral("--broker"), broker_.address()};
    if (!arguments.contains(QLatin1String("--turntable")))
        all << QStringLiteral("--turntable") << QStringLiteral("tt1=RVC-simulator");
    bridge_.start(bridgeProgram(), all + arguments);
    QVERIFY2(bridge_.waitForStarted(Patience), "rvc-mqtt does not start");
}

void BridgeRig::startAll(const QStringList &simulatorArguments)
{
    RIG_STEP(startBroker());
    RIG_STEP(startProbe());
    RIG_STEP(startSimulator(simulatorArguments));
    RIG_STEP(startBridge());
    QTRY_COMPARE_WITH_TIMEOUT(probe_->last(topic(QStringLiteral("status"))), QByteArray("online"), Patience);
}

QProcess::ExitStatus BridgeRig::runBridge(const QStringList &arguments, int *exitCode, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(bridgeProgram(), arguments);
    process.waitForFinished(Patience);
    *exitCode = process.exitCode();
    *output = QString::fromUtf8(process.readAll());
    return process.exitStatus();
}

QStringList BridgeRig::commandsOnLine() const
{
    const QString statusRequest
        = QString::fromLatin1(Datagram::frame(Protocol::CmdStatusVragen, {}).toHex(' ').toUpper());
    QStringList lines = simulator_.loggedDatagrams();
    lines.removeAll(statusRequest);
    return lines;
}

QString BridgeRig::bridgeOutput()
{
    bridgeOutput_ += QString::fromUtf8(bridge_.readAll());
    return bridgeOutput_;
}
