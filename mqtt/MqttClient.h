#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <QString>
#include <QStringList>
#include <memory>

struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;
class QSocketNotifier;

// One connection to the MQTT broker, driven from the Qt event loop rather
// than from a thread of libmosquitto's: socket notifiers call its read and
// write steps when the socket is ready, a one-second timer its keep-alive,
// so the callbacks run on this thread between other events and nothing
// needs a lock. A lost or refused connection is tried again with a
// back-off of at most 2 s. MQTT 5 is asked for first, with subscriptions
// that never hear the client's own publications and never get retained
// messages replayed; a broker that only speaks 3.1.1 is talked to in 3.1.1.
//
// The one wait left is the lookup of the broker's host name when a
// connection begins: an address or a name from the hosts file answers at
// once.
class MqttClient : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString host;
        int port = 1883;
        QString clientId;
        QString username;
        QString password;
        QString caFile;
        // Published, retained, by the broker when the connection dies.
        QString willTopic;
        QByteArray willPayload;
        QStringList subscriptions;
        // Only messages published from now on: none of the client's own,
        // none kept from before. Off for a client that wants the kept
        // state, such as a display.
        bool freshOnly = true;
    };

    explicit MqttClient(const Options &options, QObject *parent = nullptr);
    ~MqttClient() override;

    // Starts connecting; returns false with why when it cannot even begin.
    bool start(QString *error);
    // Retained or not, at QoS 1. Dropped while not connected: whoever
    // publishes state publishes it again on connected().
    void publish(const QString &topic, const QByteArray &payload, bool retain);
    // Publishes one last retained message, disconnects once the broker has
    // it (or at once when there is no broker), and then emits stopped().
    void stop(const QString &topic, const QByteArray &payload);

    bool isConnected() const { return connected_; }
    // Whether the broker keeps the client's own publications from it.
    bool hearsOwnPublications() const { return !mqtt5_; }

signals:
    // Connected and subscribed, the first time or again.
    void connected();
    void disconnected();
    // A publication on a subscribed topic; retained is true when the broker
    // sent it only because it was kept from before.
    void message(const QString &topic, const QByteArray &payload, bool retained);
    void stopped();

private:
    static void onConnect(mosquitto *handle, void *self, int rc, int flags, const mqtt5__property *);
    static void onDisconnect(mosquitto *handle, void *self, int rc, const mqtt5__property *);
    static void onMessage(mosquitto *handle, void *self, const mosquitto_message *message, const mqtt5__property *);
    static void onPublish(mosquitto *handle, void *self, int mid, int reason, const mqtt5__property *);
    void connectNow();
    void watchSocket();
    void unwatchSocket();
    void readReady();
    void writeReady();
    void housekeeping();
    void updateWriteInterest();
    void connectionLost();
    void subscribe();
    void finishStop();

    Options options_;
    mosquitto *handle_ = nullptr;
    std::unique_ptr<QSocketNotifier> reader_;
    std::unique_ptr<QSocketNotifier> writer_;
    QTimer housekeeping_;
    QTimer reconnect_;
    int backoffMs_ = 0;
    bool connected_ = false;
    bool mqtt5_ = true;
    bool stopping_ = false;
    bool stopped_ = false;
    int lastMid_ = -1;
    QTimer stopDeadline_;
};
