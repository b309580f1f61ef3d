#pragma once

#include "BridgeOptions.h"
#include "MqttClient.h"
#include "TurntableLink.h"
#include "TurntableTopics.h"

#include <QHash>
#include <QObject>

#include <optional>

// One turntable on the network: its serial link and its own connection to
// the broker, whose last will marks it offline. Publishes the status, the
// state and the turnouts and sensors of layout software, retained, and
// turns the messages that arrive into commands for the link. A message the
// broker kept from before is never a command, so no restart of the bridge,
// the broker or the layout software moves the bridge.
class TurntableNode : public QObject
{
    Q_OBJECT
public:
    TurntableNode(const BridgeOptions &options, const BridgeOptions::Turntable &turntable, QObject *parent = nullptr);

    bool start(QString *error);
    // Publishes offline, says goodbye to the RVC, then emits stopped().
    void shutdown();

signals:
    void stopped();

private:
    void onConnected();
    void onMessage(const QString &topic, const QByteArray &payload, bool retained);
    void take(const QString &topic, const QByteArray &payload, const BridgeCommand &command,
              const std::optional<QString> &turnout);
    void refuse(const QString &topic, const QByteArray &payload, const QString &error);
    void publishStatus();
    void publishState();
    void publishAll();
    void publishAllTurnouts();
    void publishTurnoutTruth(const QString &name, bool force);
    void publish(const QString &topic, const QByteArray &payload, bool force = false);
    void partStopped();

    TurntableTopics topics_;
    TurntableLink link_;
    MqttClient client_;
    // The last payload published on each retained topic.
    QHash<QString, QByteArray> published_;
    // Where the turnouts last said the bridge stands, and the target they
    // last saw.
    std::optional<int> shownStanding_;
    std::optional<int> shownTarget_;
    // All 48 turnouts have been said since the broker connection began.
    bool turnoutsShown_ = false;
    int partsRunning_ = 0;
};
