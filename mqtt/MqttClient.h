#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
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
//
// Why a connection fails (no such host, nobody listening, the broker or TLS
// refusing, a subscription the broker's ACL refuses) is logged once, not on
// every retry: again when the reason changes or after a success.
class MqttClient : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString host;
        int port = 1883;
        // Empty: the client makes one of clientIdPrefix and random digits,
        // and makes a new one whenever another client takes it over (see
        // takenOver()), so nobody can keep it off the broker by guessing it.
        QString clientId;
        QString clientIdPrefix = QStringLiteral("rvc-");
        QString username;
        QString password;
        // TLS: with tls set, or a CA file given. The broker's certificate
        // is checked against the CA file, or the system's store when there
        // is none, and against the host name connected to.
        bool tls = false;
        QString caFile;
        // A certificate of the client's own, for a broker that asks for
        // one; both or neither.
        QString certFile;
        QString keyFile;
        // Published, retained, by the broker when the connection dies.
        QString willTopic;
        QByteArray willPayload;
        QStringList subscriptions;
        // Only messages published from now on: none of the client's own,
        // none kept from before. Off for a client that wants the kept
        // state, such as a display.
        bool freshOnly = true;
        // A publication larger than this many bytes is told through
        // oversized() without its payload; 0 takes any size.
        qsizetype maxPayload = 0;
        // The broker gives the client up, and publishes its will, when it
        // has heard nothing from it for one and a half times this;
        // libmosquitto takes no less than 5.
        int keepAliveSeconds = 30;
        // A will that stands for a state is kept by the broker; one that
        // stands for a goodbye is not.
        bool willRetained = true;
        // Connections, and why they fail, go to the log; a client that
        // tells its user through failed() instead keeps them out.
        bool logged = true;
    };

    // What a publication's delivery asks of the broker.
    enum class Delivery {
        // Sent once, acknowledged by nobody.
        AtMostOnce,
        // Acknowledged by the broker, sent again until it is; the broker
        // says so when its access rules refuse it.
        AtLeastOnce,
    };

    // Why an attempt to connect failed, for a program that tells its user:
    // the broker not reached at all, or reached and refusing this user.
    // Tls: the broker answered but its certificate could not be trusted,
    // or the handshake failed.
    enum class Failure { Unreachable, NotAuthorised, Refused, Tls };
    Q_ENUM(Failure)

    explicit MqttClient(const Options &options, QObject *parent = nullptr);
    ~MqttClient() override;

    // Starts connecting; returns false with why when it cannot even begin.
    bool start(QString *error);
    // Retained or not, at QoS 0 unless asked: the broker acknowledges
    // nothing, so no acknowledgement it holds back can delay the next
    // command on its way here, and a state lost with a connection is
    // published again on connected() anyway. Dropped while not connected.
    // Returns the message's number, -1 when it was not sent.
    int publish(const QString &topic, const QByteArray &payload, bool retain, Delivery delivery = Delivery::AtMostOnce);
    // Publishes one last retained message at QoS 1, disconnects once the
    // broker has it (or at once when there is no broker), and then emits
    // stopped().
    void stop(const QString &topic, const QByteArray &payload);
    // Publishes one last message at QoS 1, not retained, and disconnects at
    // once, asking an MQTT 5 broker to publish the will as well: whichever
    // arrives, those who follow the topic hear that this client has gone,
    // also when the goodbye could not leave. Nothing is heard or sent
    // afterwards, and nothing is emitted. Not from inside a slot of this
    // client's signals that libmosquitto calls (message(), connected()).
    void leave(const QString &topic, const QByteArray &payload);

    bool isConnected() const { return connected_; }
    // Why the last attempt failed, in words for the user; empty after a
    // success.
    QString lastFailure() const { return lastFailure_; }
    QString clientId() const { return clientId_; }
    // Whether the broker keeps the client's own publications from it.
    bool hearsOwnPublications() const { return !mqtt5_; }

signals:
    // Connected and subscribed, the first time or again.
    void connected();
    void disconnected();
    // A publication on a subscribed topic; retained is true when the broker
    // sent it only because it was kept from before.
    void message(const QString &topic, const QByteArray &payload, bool retained);
    // Instead of message() for a publication over Options::maxPayload.
    void oversized(const QString &topic, qsizetype size, bool retained);
    void stopped();
    // An attempt to connect failed (once per attempt, on every attempt), or
    // the broker refused a subscription (NotAuthorised: its access control
    // is by far the most common reason).
    void failed(MqttClient::Failure failure);
    // The broker's access rules refused a publication sent AtLeastOnce.
    void publicationRefused(int messageId);
    // The broker dropped this connection while it stayed up, and let the
    // client in again at once: another client most likely connected with
    // the same client id. An id of the client's own making is replaced at
    // every connection the broker drops; a given one, dropped again and
    // again, is tried again later and later, so the two do not throw each
    // other off for ever.
    void takenOver();

private:
    static void onConnect(mosquitto *handle, void *self, int rc, int flags, const mqtt5__property *);
    static void onDisconnect(mosquitto *handle, void *self, int rc, const mqtt5__property *);
    static void onMessage(mosquitto *handle, void *self, const mosquitto_message *message, const mqtt5__property *);
    static void onPublish(mosquitto *handle, void *self, int mid, int reason, const mqtt5__property *);
    static void onSubscribe(mosquitto *handle, void *self, int mid, int count, const int *reasons,
                            const mqtt5__property *);
    static void onLog(mosquitto *handle, void *self, int level, const char *text);
    bool configure(QString *error);
    void connectNow();
    void watchSocket();
    void unwatchSocket();
    void readReady();
    void writeReady();
    bool socketConnected();
    bool step(int rc);
    void housekeeping();
    void updateWriteInterest();
    void connectionLost();
    void afterBrokerDrop();
    void subscribe();
    void finishStop();
    QString brokerAddress() const;
    void reportFailure(const QString &kind, const std::function<QString()> &describe);
    void attemptFailed(Failure failure);
    void reportStepFailure(int rc);
    void reportUnreachable(int error);
    void reportRefusedTopics(const QStringList &topics, int reason);
    void passLibraryLines();

    Options options_;
    QString clientId_;
    mosquitto *handle_ = nullptr;
    // The reason the broker gave when it last dropped the connection.
    int disconnectReason_ = 0;
    // The broker closed the connection it had accepted; attempts that
    // failed since; connections in a row it dropped soon after accepting.
    bool droppedByBroker_ = false;
    int failedSinceDrop_ = 0;
    int quickDrops_ = 0;
    bool takeoverTold_ = false;
    QElapsedTimer connectedFor_;
    QString lastFailure_;
    std::unique_ptr<QSocketNotifier> reader_;
    std::unique_ptr<QSocketNotifier> writer_;
    QTimer housekeeping_;
    QTimer reconnect_;
    int backoffMs_ = 0;
    // The socket's own connect has not finished: its first readiness says
    // how it ended.
    bool socketConnecting_ = false;
    bool connected_ = false;
    bool mqtt5_ = true;
    bool stopping_ = false;
    bool stopped_ = false;
    int lastMid_ = -1;
    QTimer stopDeadline_;

    // The kind of failure last logged, empty after a success; one attempt
    // logs at most one, its first.
    QString reportedKind_;
    bool attemptReported_ = false;
    bool attemptFailureTold_ = false;
    // libmosquitto's warnings and errors since the last step, and those
    // already passed on.
    QStringList libraryLines_;
    QSet<QString> libraryLinesShown_;
    // The topics of each subscription the broker has not answered yet, and
    // the reason the broker gave for each topic it refused.
    QHash<int, QStringList> pendingSubscriptions_;
    QHash<QString, int> refusedTopics_;
};
