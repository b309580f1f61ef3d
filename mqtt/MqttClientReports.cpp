#include "MqttClient.h"
#include "SystemCalls.h"

#include <QLoggingCategory>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <cerrno>
#include <map>

// Why a connection or a subscription failed, told once for each kind of
// failure rather than on every retry.

namespace {
Q_LOGGING_CATEGORY(reportLog, "rvc.mqtt", QtInfoMsg)

// Refused subscriptions named in their line; the rest are counted.
constexpr int NamedTopics = 3;
// libmosquitto's lines already passed on that are remembered; past this the
// memory starts afresh rather than grow with lines that differ each time.
constexpr int RememberedLibraryLines = 64;

} // namespace

void MqttClient::reportFailure(const QString &kind, const std::function<QString()> &describe)
{
    // What follows a failure in the same attempt, such as the broker
    // closing the connection it refused, is its consequence.
    if (attemptReported_)
        return;
    attemptReported_ = true;
    lastFailure_ = describe();
    if (kind == reportedKind_ || !options_.logged)
        return;
    reportedKind_ = kind;
    qCWarning(reportLog, "%s", qUtf8Printable(lastFailure_));
}

void MqttClient::attemptFailed(Failure failure)
{
    if (attemptFailureTold_)
        return;
    attemptFailureTold_ = true;
    // Never from inside libmosquitto's steps: whoever hears it may well
    // end this client.
    QMetaObject::invokeMethod(this, [this, failure] { emit failed(failure); }, Qt::QueuedConnection);
}

void MqttClient::reportStepFailure(int rc)
{
    const int error = errno;
    const QString address = brokerAddress();
    if (connected_) {
        reportFailure(QStringLiteral("lost"),
                      [address] { return QStringLiteral("lost the broker at %1; trying again").arg(address); });
        return;
    }
    attemptFailed(rc == MOSQ_ERR_TLS || rc == MOSQ_ERR_TLS_HANDSHAKE ? Failure::Tls : Failure::Unreachable);
    switch (rc) {
    case MOSQ_ERR_EAI:
    case MOSQ_ERR_LOOKUP:
        reportFailure(QStringLiteral("lookup"), [this] {
            return QStringLiteral("cannot find the broker's host %1: %2")
                .arg(options_.host, SystemCalls::lookupFailure(options_.host));
        });
        return;
    case MOSQ_ERR_ERRNO:
        reportUnreachable(error);
        return;
    case MOSQ_ERR_KEEPALIVE:
        reportFailure(QStringLiteral("silent"),
                      [address] { return QStringLiteral("no answer from the broker at %1").arg(address); });
        return;
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE: {
        // libmosquitto has said why, in the lines it logged on the way.
        const QString reason = libraryLines_.isEmpty() ? QString::fromUtf8(mosquitto_strerror(rc))
                                                       : libraryLines_.join(QStringLiteral("; "));
        for (const QString &line : std::as_const(libraryLines_))
            libraryLinesShown_.insert(line);
        reportFailure(QStringLiteral("tls"), [address, reason] {
            return QStringLiteral("TLS with the broker at %1 failed: %2").arg(address, reason);
        });
        return;
    }
    default:
        reportFailure(QStringLiteral("closed %1").arg(rc), [address, rc] {
            return QStringLiteral("the connection to the broker at %1 ended before the broker accepted it: %2")
                .arg(address, QString::fromUtf8(mosquitto_strerror(rc)));
        });
    }
}

void MqttClient::reportUnreachable(int error)
{
    const QString address = brokerAddress();
    attemptFailed(Failure::Unreachable);
    reportFailure(QStringLiteral("system %1").arg(error), [address, error] {
        return QStringLiteral("cannot reach the broker at %1: %2").arg(address, SystemCalls::errorText(error));
    });
}

void MqttClient::passLibraryLines()
{
    if (!options_.logged)
        libraryLines_.clear();
    for (const QString &line : std::as_const(libraryLines_)) {
        if (libraryLinesShown_.contains(line))
            continue;
        if (libraryLinesShown_.size() >= RememberedLibraryLines)
            libraryLinesShown_.clear();
        libraryLinesShown_.insert(line);
        qCWarning(reportLog, "libmosquitto: %s", qUtf8Printable(line));
    }
    libraryLines_.clear();
}

void MqttClient::onLog(mosquitto *, void *self, int level, const char *text)
{
    if (level & (MOSQ_LOG_WARNING | MOSQ_LOG_ERR))
        static_cast<MqttClient *>(self)->libraryLines_.append(QString::fromUtf8(text));
}

void MqttClient::onSubscribe(mosquitto *, void *self, int mid, int count, const int *reasons, const mqtt5__property *)
{
    auto *client = static_cast<MqttClient *>(self);
    const QStringList topics = client->pendingSubscriptions_.take(mid);
    // A refusal is told once, again only when the reason changes or after
    // the broker has granted the topic in between.
    std::map<int, QStringList> newlyRefused;
    for (int i = 0; i < count && i < topics.size(); ++i) {
        const QString &topic = topics.at(i);
        if (reasons[i] < MQTT_RC_UNSPECIFIED) {
            client->refusedTopics_.remove(topic);
        } else if (client->refusedTopics_.value(topic, -1) != reasons[i]) {
            client->refusedTopics_.insert(topic, reasons[i]);
            newlyRefused[reasons[i]].append(topic);
        }
    }
    for (const auto &[reason, refused] : newlyRefused)
        client->reportRefusedTopics(refused, reason);
    if (std::any_of(reasons, reasons + count, [](int reason) { return reason >= MQTT_RC_UNSPECIFIED; }))
        QMetaObject::invokeMethod(
            client, [client] { emit client->failed(Failure::NotAuthorised); }, Qt::QueuedConnection);
}

void MqttClient::reportRefusedTopics(const QStringList &topics, int reason)
{
    if (!options_.logged)
        return;
    QString named = topics.mid(0, NamedTopics).join(QStringLiteral(", "));
    if (topics.size() > NamedTopics)
        named += QStringLiteral(" and %1 more").arg(topics.size() - NamedTopics);
    qCWarning(reportLog, "the broker at %s refused the subscription to %s: %s", qUtf8Printable(brokerAddress()),
              qUtf8Printable(named), mosquitto_reason_string(reason));
}
