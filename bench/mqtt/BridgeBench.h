#pragma once

#include "LatencySamples.h"
#include "LineProbe.h"
#include "LogPipe.h"
#include "ProcessMemory.h"
#include "StopUnderFlood.h"

#include <fixtures/BrokerProcess.h>
#include <sim/pty/PtyDevice.h>

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>

class MqttClient;
class Simulator;

// One run of the bridge benchmark, on the event loop from start to
// finished(): a broker, an RVC simulated in this process on a
// pseudo-terminal, rvc-mqtt serving it, and two MQTT clients of the
// benchmark's own. Four paths are timed one sample at a time, each sample
// started once the one before has fully landed:
//
//  - floor: one client publishes, the other receives, through the broker;
//  - command: ROOT/ID/set/position published until the turn datagram has
//    been decoded at the simulator's end of the line;
//  - report: a position report written into the line until the state it
//    brings is received on ROOT/ID/state;
//  - emergency stop under a flood: ROOT/ID/set/emergency published until
//    the stop datagram has been decoded, while a configuration session
//    keeps the bridge's relay full (StopUnderFlood).
//
// The bridge's resident memory is read twice: idle, after the reports, and
// with the session's flood running, after the last stop.
//
// With windowsBridge, the bridge is rvc-mqtt.exe under Wine, on the
// simulator built into it, whose log is a named pipe to this process's
// LineProbe (LogPipe): the floor and the command path are timed as on
// Linux, and the memory of the Wine process that runs it is read once,
// idle. The report path and the flood need the simulator's end of the line
// here, which Wine's serial ports cannot give.
//
// The simulator runs here rather than as rvc-sim so that both ends of each
// path are read from the same clock with nothing in between: its log is a
// LineProbe that stamps every datagram as it is decoded, and the reports are
// written by the benchmark itself straight into the simulator's end of the
// pseudo-terminal, stamped just before the write. Exactly those bytes are
// what the RVC sends at the end of a turn. Every sample's clock also runs
// while this process's own loop gets round to the event that ends it, as in
// the floor, so the paths are measured no kinder than the floor is.
class BridgeBench : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString bridgeProgram;
        int samples = 1000;
        // Not counted: connections, caches and the broker's first routes
        // settle in these.
        int warmUp = 50;
        StopUnderFlood::Options stops;
        // rvc-mqtt.exe, run through Wine, instead of bridgeProgram.
        QString windowsBridge;
    };

    explicit BridgeBench(const Options &options, QObject *parent = nullptr);
    ~BridgeBench() override;

    void start();

signals:
    // 0 once the figures are printed and everything ended as asked, 1
    // otherwise.
    void finished(int status);

private:
    enum class Phase { Connecting, Floor, BridgeStarting, Command, Report, Flood, Ending, Done };

    void onClientConnected();
    void onMessage(const QString &topic, const QByteArray &payload, bool retained);
    void onStateMessage(const QByteArray &payload);
    void onDatagram(const QByteArray &bytes, qint64 atNs);
    void startBridge();
    void startFlood();
    bool windows() const { return !options_.windowsBridge.isEmpty(); }
    void enter(Phase phase);
    void beginSample();
    void endSample(qint64 ns);
    void onStall();
    LatencySamples &currentSamples();
    void printFigures() const;
    void wrapUp();
    void fail(const QString &why);

    Options options_;
    BrokerProcess broker_;
    PtyDevice line_;
    LineProbe probe_;
    LogPipe logPipe_ {probe_};
    std::unique_ptr<Simulator> simulator_;
    std::unique_ptr<MqttClient> publisher_;
    std::unique_ptr<MqttClient> subscriber_;
    std::unique_ptr<StopUnderFlood> stops_;
    QProcess bridge_;
    QByteArray bridgeOutput_;
    QTimer stall_;
    Phase phase_ = Phase::Connecting;
    // Samples begun in this phase, those to warm up included.
    int begun_ = 0;
    qint64 sentNs_ = 0;
    // The floor message's number, or the position the sample waits for.
    int awaited_ = 0;
    // Command: when the turn datagram was decoded; -1 until it was.
    qint64 lineNs_ = -1;
    LatencySamples floor_;
    LatencySamples command_;
    LatencySamples report_;
    ProcessMemory::Resident idleMemory_;
    ProcessMemory::Resident floodMemory_;
    int endStatus_ = 0;
};
