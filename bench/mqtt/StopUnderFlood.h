#pragma once

#include "LatencySamples.h"
#include "SessionFlood.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class LineProbe;
class MqttClient;

// The emergency stop timed while a configuration session floods the line:
// from ROOT/ID/set/emergency published until the stop datagram has been
// decoded at the simulator's end of the line, with the bridge's relay as
// full as its bound allows (SessionFlood) all the while.
//
// Each sample starts with the deck free and the flood running for a while
// of random length, so the press falls anywhere in the bridge's pacing of
// the session's datagrams. Once the stop is on the line the session lifts
// it itself, as the network's release is refused while a session holds
// the line, and the next sample waits for the state to say that no
// emergency stop holds.
class StopUnderFlood : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        int samples = 200;
        int warmUp = 10;
    };

    // The clients connected, the bridge serving turntable id under root
    // online, the probe stamping the simulator's end of its line.
    StopUnderFlood(const Options &options, const BrokerAddress &broker, const QString &root, const QString &id,
                   MqttClient &publisher, MqttClient &subscriber, LineProbe &probe, QObject *parent = nullptr);

    void start();
    // Ends the session: the flood stops and the bridge takes the line back.
    void finish();
    void printFigures() const;

signals:
    // Every sample is in; the flood runs on until finish().
    void done();
    void failed(const QString &why);

private:
    enum class Step { Idle, Opening, Flooding, Pressed, Releasing, Done };

    void scheduleSample();
    void press();
    void onDatagram(const QByteArray &bytes, qint64 atNs);
    void onMessage(const QString &topic, const QByteArray &payload, bool retained);
    void onReleased();
    void nextIfFree();
    void fail(const QString &why);

    Options options_;
    QString emergencyTopic_;
    QString stateTopic_;
    MqttClient &publisher_;
    SessionFlood flood_;
    QByteArray stopDatagram_;
    QTimer settle_;
    QTimer stall_;
    Step step_ = Step::Idle;
    // Samples begun, those to warm up included.
    int begun_ = 0;
    qint64 sentNs_ = 0;
    int unansweredAtPress_ = 0;
    // Since the press: the RVC has answered the session's release, the
    // state says no emergency stop holds.
    bool released_ = false;
    bool deckFree_ = false;
    LatencySamples stops_;
    // At a counted press, the fewest requests unanswered.
    int fewestUnanswered_ = -1;
    // The flood left alone, between the deck freed and the press: how
    // long, and the status requests the line carried meanwhile.
    qint64 floodingSinceNs_ = 0;
    qint64 floodingNs_ = 0;
    qint64 requestsOnLine_ = 0;
};
