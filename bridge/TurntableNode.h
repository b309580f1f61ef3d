#pragma once

#include "BridgeOptions.h"
#include "SessionDesk.h"
#include "TurnoutBook.h"
#include "TurntableLink.h"

#include <homeassistant/HomeAssistantDiscovery.h>
#include <mqtt/MqttClient.h>
#include <session/SessionTopics.h>
#include <topics/TurntableTopics.h>

#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

// One turntable on the network: its serial link and its own connection to
// the broker, whose last will marks it offline. Publishes the status, the
// state and the turnouts and sensors of layout software, retained, and
// turns the messages that arrive into commands for the link. A message the
// broker kept from before is never a command, so no restart of the
// program, the broker or the layout software moves the deck. Unless told
// not to, it tells Home Assistant's discovery about the turntable.
class TurntableNode : public QObject
{
    Q_OBJECT
public:
    // Longest payload read as a command; anything longer is refused unread.
    static constexpr qsizetype MaxPayload = 1024;

    TurntableNode(const BridgeOptions &options, const BridgeOptions::Turntable &turntable,
                  TurntableLink::PortFactory ports = {}, QObject *parent = nullptr);

    bool start(QString *error);
    // Publishes offline, says goodbye to the RVC, then emits stopped().
    void shutdown();

signals:
    void stopped();

private:
    void onConnected();
    void onDisconnected();
    void onMessage(const QString &topic, const QByteArray &payload, bool retained);
    void onOversized(const QString &topic, qsizetype size, bool retained);
    void take(const QString &topic, const QByteArray &payload, const BridgeCommand &command);
    void onCommandEnded(const CommandEnding &ending);
    void refuse(const QString &topic, const QByteArray &payload, const QString &error);
    void publishError(const QString &error, const std::optional<QString> &topic = std::nullopt,
                      const QByteArray &payload = {});
    void publishStatus();
    void publishState();
    void settleTurnouts();
    void publish(const QString &topic, const QByteArray &payload);
    void partStopped();

    TurntableTopics topics_;
    SessionTopics sessionTopics_;
    TurntableLink link_;
    MqttClient client_;
    SessionDesk desk_;
    // The last payload this program published on each retained topic
    // other than the turnouts, which layout software writes too.
    QHash<QString, QByteArray> published_;
    TurnoutBook turnouts_;
    std::unique_ptr<HomeAssistantDiscovery> discovery_;
    // Where each command taken and not yet ended came from, so that its
    // sender hears if it is refused or cancelled later.
    struct Origin
    {
        QString topic;
        QByteArray payload;
    };
    QHash<quint64, Origin> origins_;
    quint64 lastTicket_ = 0;
    // Made once: the sensors are gone through at every change of the state.
    QStringList raySensors_;
    int partsRunning_ = 0;
};
