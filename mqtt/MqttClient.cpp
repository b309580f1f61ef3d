#include "MqttClient.h"

#include "BrokerAddress.h"
#include "SystemCalls.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
Q_LOGGING_CATEGORY(mqttLog, "rvc.mqtt", QtInfoMsg)

constexpr int HousekeepingMs = 1000;
// Pings must leave well inside a short keep-alive: the broker waits one and
// a half times it.
constexpr int HousekeepingPerKeepAlive = 4;
constexpr int FirstRetryMs = 250;
constexpr int LongestRetryMs = 2000;
// After a takeover of a client id given by the user: the first wait, and
// the longest as takeovers repeat.
constexpr int FirstTakeoverRetryMs = 5000;
constexpr int LongestTakeoverRetryMs = 60000;
// Dropped sooner than this after being let in, a connection counts towards
// a takeover.
constexpr int QuickDropMs = 60000;
// Random digits in a client id of the client's own making: not guessable.
constexpr int ClientIdRandomWords = 3;
// How long the last message may take to reach the broker on the way out.
constexpr int StopPatienceMs = 2000;
// Commands, the will and the last word are acknowledged.
constexpr int QoS = 1;
// Everything else is retained and said again after a reconnect, so it goes
// out at once without waiting for an acknowledgement.
constexpr int PublishQoS = 0;

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QString randomClientId(const QString &prefix)
{
    QString id = prefix;
    for (int i = 0; i < ClientIdRandomWords; ++i)
        id += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return id;
}
} // namespace

MqttClient::MqttClient(const Options &options, QObject *parent)
    : QObject(parent)
    , options_(options)
{
    initialiseLibrary();
    housekeeping_.setInterval(std::min(HousekeepingMs, options_.keepAliveSeconds * 1000 / HousekeepingPerKeepAlive));
    connect(&housekeeping_, &QTimer::timeout, this, &MqttClient::housekeeping);
    reconnect_.setSingleShot(true);
    connect(&reconnect_, &QTimer::timeout, this, &MqttClient::connectNow);
    stopDeadline_.setSingleShot(true);
    stopDeadline_.setInterval(StopPatienceMs);
    connect(&stopDeadline_, &QTimer::timeout, this, &MqttClient::finishStop);
}

MqttClient::~MqttClient()
{
    unwatchSocket();
    if (handle_) {
        mosquitto_disconnect(handle_);
        mosquitto_destroy(handle_);
    }
}

bool MqttClient::start(QString *error)
{
    clientId_ = options_.clientId.isEmpty() ? randomClientId(options_.clientIdPrefix) : options_.clientId;
    handle_ = mosquitto_new(utf8(clientId_).constData(), true, this);
    if (!handle_) {
        *error = QStringLiteral("cannot make an MQTT client");
        return false;
    }
    if (!configure(error))
        return false;
    housekeeping_.start();
    connectNow();
    return true;
}

bool MqttClient::configure(QString *error)
{
    mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION, mqtt5_ ? MQTT_PROTOCOL_V5 : MQTT_PROTOCOL_V311);
    // A command's answer and a report's state are single small packets:
    // they go out at once, not when the broker has acknowledged the last.
    mosquitto_int_option(handle_, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_v5_callback_set(handle_, &MqttClient::onConnect);
    mosquitto_disconnect_v5_callback_set(handle_, &MqttClient::onDisconnect);
    mosquitto_message_v5_callback_set(handle_, &MqttClient::onMessage);
    mosquitto_publish_v5_callback_set(handle_, &MqttClient::onPublish);
    mosquitto_subscribe_v5_callback_set(handle_, &MqttClient::onSubscribe);
    mosquitto_log_callback_set(handle_, &MqttClient::onLog);
    if (!options_.username.isEmpty()) {
        const QByteArray user = utf8(options_.username);
        const QByteArray password = utf8(options_.password);
        if (mosquitto_username_pw_set(handle_, user.constData(),
                                      options_.password.isEmpty() ? nullptr : password.constData())
            != MOSQ_ERR_SUCCESS) {
            *error = QStringLiteral("the user name or password cannot be used");
            return false;
        }
    }
    if (options_.tls || !options_.caFile.isEmpty()) {
        if (options_.certFile.isEmpty() != options_.keyFile.isEmpty()) {
            *error = QStringLiteral("TLS: a client certificate needs its key, and a key its certificate");
            return false;
        }
        // libmosquitto takes TLS on only with a CA file or folder: without a
        // file, the authorities the system trusts. Without those either, no
        // connection at all, never a plain one.
        SystemCalls::TrustedAuthorities authorities {options_.caFile, {}, {}};
        if (options_.caFile.isEmpty()) {
            authorities = SystemCalls::trustedAuthorities();
            if (!authorities.problem.isEmpty()) {
                *error = QStringLiteral("TLS: no certificate authority file given, and %1").arg(authorities.problem);
                return false;
            }
        }
        const QByteArray caFile = utf8(authorities.file);
        const QByteArray caPath = utf8(authorities.folder);
        const QByteArray certFile = utf8(options_.certFile);
        const QByteArray keyFile = utf8(options_.keyFile);
        const auto orNull = [](const QByteArray &text) { return text.isEmpty() ? nullptr : text.constData(); };
        const int rc
            = mosquitto_tls_set(handle_, orNull(caFile), orNull(caPath), orNull(certFile), orNull(keyFile), nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            const QString files = QStringList {options_.caFile, options_.certFile, options_.keyFile}
                                      .filter(QRegularExpression(QStringLiteral(".")))
                                      .join(QStringLiteral(", "));
            *error = QStringLiteral("TLS with %1: %2")
                         .arg(files.isEmpty() ? QStringLiteral("the system's certificates") : files,
                              QString::fromUtf8(mosquitto_strerror(rc)));
            return false;
        }
    }
    if (!options_.willTopic.isEmpty()) {
        const QByteArray topic = utf8(options_.willTopic);
        const int rc = mosquitto_will_set(handle_, topic.constData(), static_cast<int>(options_.willPayload.size()),
                                          options_.willPayload.constData(), QoS, options_.willRetained);
        if (rc != MOSQ_ERR_SUCCESS) {
            *error = QStringLiteral("last will on %1: %2")
                         .arg(options_.willTopic, QString::fromUtf8(mosquitto_strerror(rc)));
            return false;
        }
    }
    return true;
}

void MqttClient::connectNow()
{
    if (stopping_)
        return;
    unwatchSocket();
    attemptReported_ = false;
    attemptFailureTold_ = false;
    qCDebug(mqttLog, "connecting to %s", qUtf8Printable(brokerAddress()));
    const int rc
        = mosquitto_connect_async(handle_, utf8(options_.host).constData(), options_.port, options_.keepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        reportStepFailure(rc);
        connectionLost();
        return;
    }
    socketConnecting_ = true;
    watchSocket();
    passLibraryLines();
}

void MqttClient::watchSocket()
{
    const int socket = mosquitto_socket(handle_);
    if (socket < 0) {
        connectionLost();
        return;
    }
    reader_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(reader_.get(), &QSocketNotifier::activated, this, &MqttClient::readReady);
    writer_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
    connect(writer_.get(), &QSocketNotifier::activated, this, &MqttClient::writeReady);
    updateWriteInterest();
}

void MqttClient::unwatchSocket()
{
    reader_.reset();
    writer_.reset();
}

void MqttClient::updateWriteInterest()
{
    if (!writer_)
        return;
    // Before the broker has accepted, libmosquitto may claim a write that
    // must wait until the TLS handshake has read the broker's answer:
    // watching for writability then would only spin. Each read steps the
    // handshake and writes the connect request instead.
    writer_->setEnabled(socketConnecting_ || (connected_ && mosquitto_want_write(handle_)));
}

bool MqttClient::socketConnected()
{
    const int error = SystemCalls::connectError(mosquitto_socket(handle_));
    if (error != 0) {
        reportUnreachable(error);
        connectionLost();
        return false;
    }
    socketConnecting_ = false;
    return true;
}

bool MqttClient::step(int rc)
{
    if (rc == MOSQ_ERR_SUCCESS)
        return true;
    // The broker closing a connection it had accepted, while it stays up,
    // is how mosquitto drops the older of two clients with the same id: it
    // says so in MQTT 5, but closes the socket before that can leave.
    if (connected_ && (rc == MOSQ_ERR_CONN_LOST || disconnectReason_ == MQTT_RC_SESSION_TAKEN_OVER))
        droppedByBroker_ = true;
    if (!stopping_)
        reportStepFailure(rc);
    connectionLost();
    return false;
}

void MqttClient::readReady()
{
    if (socketConnecting_ && !socketConnected())
        return;
    if (!step(mosquitto_loop_read(handle_, 1)))
        return;
    // That read may have ended the TLS handshake, after which the connect
    // request waits to be written.
    if (!connected_ && !step(mosquitto_loop_write(handle_, 1)))
        return;
    updateWriteInterest();
    passLibraryLines();
}

void MqttClient::writeReady()
{
    if (socketConnecting_) {
        if (!socketConnected())
            return;
        // libmosquitto steps a TLS handshake only in its read step, and the
        // handshake's first message could not leave before the socket had
        // connected to a broker further away than this machine.
        if (!step(mosquitto_loop_read(handle_, 1)))
            return;
    }
    if (!step(mosquitto_loop_write(handle_, 1)))
        return;
    updateWriteInterest();
    passLibraryLines();
}

void MqttClient::housekeeping()
{
    if (!reader_)
        return;
    // Keep-alive pings, and retries of messages the broker has not
    // acknowledged.
    if (!step(mosquitto_loop_misc(handle_)))
        return;
    updateWriteInterest();
    passLibraryLines();
}

void MqttClient::connectionLost()
{
    unwatchSocket();
    passLibraryLines();
    socketConnecting_ = false;
    pendingSubscriptions_.clear();
    const bool was = connected_;
    connected_ = false;
    if (stopping_) {
        finishStop();
        return;
    }
    if (was)
        emit disconnected();
    disconnectReason_ = 0;
    if (was && droppedByBroker_) {
        afterBrokerDrop();
        return;
    }
    if (droppedByBroker_)
        ++failedSinceDrop_;
    backoffMs_ = backoffMs_ == 0 ? FirstRetryMs : std::min(backoffMs_ * 2, LongestRetryMs);
    reconnect_.start(backoffMs_);
}

void MqttClient::afterBrokerDrop()
{
    failedSinceDrop_ = 0;
    if (options_.clientId.isEmpty()) {
        // Whoever took the id learnt it somewhere: the next connection has
        // one it cannot know.
        clientId_ = randomClientId(options_.clientIdPrefix);
        QString error;
        if (mosquitto_reinitialise(handle_, utf8(clientId_).constData(), true, this) != MOSQ_ERR_SUCCESS
            || !configure(&error))
            qCWarning(mqttLog, "cannot make a new client id: %s", qUtf8Printable(error));
        backoffMs_ = FirstRetryMs;
        reconnect_.start(backoffMs_);
        return;
    }
    // A given id is kept; dropped again and again soon after connecting, the
    // client waits longer each time, so two clients given the same id do not
    // throw each other off many times a second.
    quickDrops_ = connectedFor_.isValid() && connectedFor_.elapsed() < QuickDropMs ? quickDrops_ + 1 : 1;
    if (quickDrops_ < 2) {
        backoffMs_ = FirstRetryMs;
    } else {
        backoffMs_ = std::min(FirstTakeoverRetryMs << std::min(quickDrops_ - 2, 4), LongestTakeoverRetryMs);
        if (options_.logged && !takeoverTold_) {
            takeoverTold_ = true;
            qCWarning(mqttLog,
                      "the broker at %s keeps dropping this client soon after accepting it: another client "
                      "probably connects with the same client id %s and takes its place; trying again later and "
                      "later, up to every %d s: give each client an id of its own",
                      qUtf8Printable(brokerAddress()), qUtf8Printable(clientId_), LongestTakeoverRetryMs / 1000);
        }
    }
    reconnect_.start(backoffMs_);
}

QString MqttClient::brokerAddress() const
{
    return BrokerAddress {options_.host, options_.port}.text();
}

void MqttClient::onConnect(mosquitto *, void *self, int rc, int, const mqtt5__property *)
{
    auto *client = static_cast<MqttClient *>(self);
    if (rc != 0) {
        // The broker closes the socket; the read that follows tries again.
        if (client->mqtt5_ && (rc == MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION || rc == CONNACK_REFUSED_PROTOCOL_VERSION)) {
            if (client->options_.logged)
                qCInfo(mqttLog, "the broker speaks MQTT 3.1.1 only");
            client->mqtt5_ = false;
            client->attemptReported_ = true;
            client->attemptFailureTold_ = true;
            mosquitto_int_option(client->handle_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
            return;
        }
        const bool notAuthorised = client->mqtt5_
            ? rc == MQTT_RC_BAD_USERNAME_OR_PASSWORD || rc == MQTT_RC_NOT_AUTHORIZED
            : rc == CONNACK_REFUSED_BAD_USERNAME_PASSWORD || rc == CONNACK_REFUSED_NOT_AUTHORIZED;
        client->attemptFailed(notAuthorised ? Failure::NotAuthorised : Failure::Refused);
        const QString address = client->brokerAddress();
        const QString reason
            = QString::fromUtf8(client->mqtt5_ ? mosquitto_reason_string(rc) : mosquitto_connack_string(rc));
        client->reportFailure(QStringLiteral("refused %1").arg(rc), [address, reason] {
            return QStringLiteral("the broker at %1 refused the connection: %2").arg(address, reason);
        });
        return;
    }
    client->backoffMs_ = 0;
    client->connected_ = true;
    client->lastFailure_.clear();
    client->connectedFor_.start();
    // Dropped while the broker stayed up, and let in again at once: another
    // client most likely took this one's id.
    if (std::exchange(client->droppedByBroker_, false) && client->failedSinceDrop_ == 0) {
        if (client->options_.logged && !client->takeoverTold_ && client->options_.clientId.isEmpty()) {
            client->takeoverTold_ = true;
            qCWarning(mqttLog,
                      "the broker at %s dropped this client's connection while it stayed up: another client "
                      "probably connected with its client id and took its place; connected again under a new id",
                      qUtf8Printable(client->brokerAddress()));
        }
        QMetaObject::invokeMethod(
            client, [client] { emit client->takenOver(); }, Qt::QueuedConnection);
    }
    client->failedSinceDrop_ = 0;
    client->reportedKind_.clear();
    client->attemptReported_ = false;
    client->libraryLinesShown_.clear();
    if (client->options_.logged)
        qCInfo(mqttLog, "connected to %s (MQTT %s)", qUtf8Printable(client->brokerAddress()),
               client->mqtt5_ ? "5" : "3.1.1");
    client->subscribe();
    emit client->connected();
}

void MqttClient::subscribe()
{
    if (options_.subscriptions.isEmpty())
        return;
    QList<QByteArray> topics;
    for (const QString &topic : options_.subscriptions)
        topics.append(utf8(topic));
    std::vector<char *> pointers;
    for (QByteArray &topic : topics)
        pointers.push_back(topic.data());
    // Never the client's own publications, and never a retained message
    // replayed as if it were a command just given.
    const int options = mqtt5_ && options_.freshOnly ? (MQTT_SUB_OPT_NO_LOCAL | MQTT_SUB_OPT_SEND_RETAIN_NEVER) : 0;
    int mid = 0;
    if (mosquitto_subscribe_multiple(handle_, &mid, static_cast<int>(pointers.size()), pointers.data(), QoS, options,
                                     nullptr)
        == MOSQ_ERR_SUCCESS)
        pendingSubscriptions_.insert(mid, options_.subscriptions);
}

void MqttClient::onDisconnect(mosquitto *, void *self, int rc, const mqtt5__property *)
{
    // Told through the failing read or write step, where the next try is
    // planned; only the broker's reason is kept for it.
    static_cast<MqttClient *>(self)->disconnectReason_ = rc;
}

void MqttClient::onMessage(mosquitto *, void *self, const mosquitto_message *message, const mqtt5__property *)
{
    auto *client = static_cast<MqttClient *>(self);
    if (client->stopping_)
        return;
    const QString topic = QString::fromUtf8(message->topic);
    if (client->options_.maxPayload > 0 && message->payloadlen > client->options_.maxPayload) {
        emit client->oversized(topic, message->payloadlen, message->retain);
        return;
    }
    const QByteArray payload(static_cast<const char *>(message->payload), message->payloadlen);
    emit client->message(topic, payload, message->retain);
}

void MqttClient::onPublish(mosquitto *, void *self, int mid, int reason, const mqtt5__property *)
{
    auto *client = static_cast<MqttClient *>(self);
    // Not from inside libmosquitto's read step, which holds its locks.
    if (reason >= MQTT_RC_UNSPECIFIED && !client->stopping_)
        QMetaObject::invokeMethod(
            client, [client, mid] { emit client->publicationRefused(mid); }, Qt::QueuedConnection);
    if (client->stopping_ && mid == client->lastMid_)
        QMetaObject::invokeMethod(client, &MqttClient::finishStop, Qt::QueuedConnection);
}

int MqttClient::publish(const QString &topic, const QByteArray &payload, bool retain, Delivery delivery)
{
    if (!connected_ || stopping_)
        return -1;
    const QByteArray name = utf8(topic);
    const int qos = delivery == Delivery::AtLeastOnce ? QoS : PublishQoS;
    int mid = -1;
    if (mosquitto_publish(handle_, &mid, name.constData(), static_cast<int>(payload.size()), payload.constData(), qos,
                          retain)
        != MOSQ_ERR_SUCCESS)
        mid = -1;
    updateWriteInterest();
    return mid;
}

void MqttClient::leave(const QString &topic, const QByteArray &payload)
{
    if (stopping_)
        return;
    stopping_ = true;
    stopped_ = true;
    reconnect_.stop();
    housekeeping_.stop();
    if (connected_) {
        const QByteArray name = utf8(topic);
        mosquitto_publish(handle_, nullptr, name.constData(), static_cast<int>(payload.size()), payload.constData(),
                          QoS, false);
        if (mqtt5_)
            mosquitto_disconnect_v5(handle_, MQTT_RC_DISCONNECT_WITH_WILL_MSG, nullptr);
        else
            mosquitto_disconnect(handle_);
        // Both leave now; what the socket cannot take, the will makes up for.
        mosquitto_loop_write(handle_, 1);
        connected_ = false;
    }
    unwatchSocket();
}

void MqttClient::stop(const QString &topic, const QByteArray &payload)
{
    if (stopping_)
        return;
    stopping_ = true;
    reconnect_.stop();
    if (!connected_) {
        QMetaObject::invokeMethod(this, &MqttClient::finishStop, Qt::QueuedConnection);
        return;
    }
    const QByteArray name = utf8(topic);
    if (mosquitto_publish(handle_, &lastMid_, name.constData(), static_cast<int>(payload.size()), payload.constData(),
                          QoS, true)
        != MOSQ_ERR_SUCCESS) {
        QMetaObject::invokeMethod(this, &MqttClient::finishStop, Qt::QueuedConnection);
        return;
    }
    updateWriteInterest();
    stopDeadline_.start();
}

void MqttClient::finishStop()
{
    if (!stopping_ || stopped_ || !handle_)
        return;
    stopped_ = true;
    stopDeadline_.stop();
    housekeeping_.stop();
    if (connected_) {
        // A clean goodbye, so the broker keeps the message just published
        // instead of the last will.
        mosquitto_disconnect(handle_);
        mosquitto_loop_write(handle_, 1);
        connected_ = false;
    }
    unwatchSocket();
    lastMid_ = -1;
    emit stopped();
}
