#include "SessionDesk.h"

#include "TurntableLink.h"

#include <mqtt/MqttClient.h>

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(deskLog, "rvc.mqtt", QtInfoMsg)

using Answer = SessionMessages::Answer;
} // namespace

SessionDesk::SessionDesk(const SessionTopics &topics, TurntableLink &link, MqttClient &client, QObject *parent)
    : QObject(parent)
    , topics_(topics)
    , link_(link)
    , client_(client)
{
    connect(&link_, &TurntableLink::relayStarted, this, &SessionDesk::onRelayStarted);
    connect(&link_, &TurntableLink::relayed, this, &SessionDesk::onRelayed);
    connect(&link_, &TurntableLink::relayLost, this, &SessionDesk::onRelayLost);
    connect(&heartbeat_, &SessionHeartbeat::beatDue, this, [this] { onRelayed({}); });
    connect(&heartbeat_, &SessionHeartbeat::silent, this, &SessionDesk::onSilence);
}

bool SessionDesk::take(const QString &topic, const QByteArray &payload)
{
    const SessionTopics::Route route = topics_.route(topic);
    switch (route.kind) {
    case SessionTopics::Route::Kind::None:
        return false;
    case SessionTopics::Route::Kind::Open:
        onOpen(payload);
        break;
    case SessionTopics::Route::Kind::ToRvc:
        if (route.token != token_ || !granted_)
            break;
        heartbeat_.heard();
        if (!payload.isEmpty())
            link_.relayToLine(payload);
        break;
    case SessionTopics::Route::Kind::Close:
        if (route.token == token_)
            end(route.token);
        break;
    }
    return true;
}

bool SessionDesk::takeOversized(const QString &topic, qsizetype size)
{
    const SessionTopics::Route route = topics_.route(topic);
    if (route.kind == SessionTopics::Route::Kind::None)
        return false;
    if (route.kind == SessionTopics::Route::Kind::ToRvc && route.token == token_ && granted_) {
        const QString why
            = QStringLiteral("the configuration session sent %1 bytes in one message, more than rvc-mqtt reads")
                  .arg(size);
        qCWarning(deskLog, "ended the configuration session from %s: %s", qUtf8Printable(holder_.host),
                  qUtf8Printable(why));
        end(token_);
        answer(route.token, {Answer::Kind::Ended, {}, why});
    }
    return true;
}

void SessionDesk::onOpen(const QByteArray &payload)
{
    const std::optional<SessionMessages::Request> request = SessionMessages::readRequest(payload);
    if (!request) {
        qCInfo(deskLog, "a session request that does not fit is ignored");
        return;
    }
    if (request->token == token_) {
        // The request again, delivered twice: the same answer.
        if (link_.isLent())
            answer(token_, {Answer::Kind::Granted});
        return;
    }
    if (!token_.isEmpty()) {
        qCInfo(deskLog, "refused a configuration session from %s (%s): held by one from %s (%s)",
               qUtf8Printable(request->holder.host), qUtf8Printable(request->holder.program),
               qUtf8Printable(holder_.host), qUtf8Printable(holder_.program));
        answer(request->token, {Answer::Kind::Held, holder_});
        return;
    }
    token_ = request->token;
    holder_ = request->holder;
    granted_ = false;
    // The grant is told once the line is the session's: now, or after the
    // answer the link awaits.
    if (!link_.lend(holder_)) {
        const QString refused = std::exchange(token_, {});
        answer(refused, {Answer::Kind::Offline});
    }
}

void SessionDesk::onRelayStarted()
{
    if (token_.isEmpty())
        return;
    granted_ = true;
    answer(token_, {Answer::Kind::Granted});
    heartbeat_.start();
}

void SessionDesk::onRelayed(const QByteArray &bytes)
{
    if (token_.isEmpty() || !granted_)
        return;
    // At most once, as the session's bytes all go (SessionMessages).
    client_.publish(topics_.fromRvc(token_), bytes, false, MqttClient::Delivery::AtMostOnce);
    heartbeat_.sent();
}

void SessionDesk::onRelayLost(const QString &reason)
{
    if (token_.isEmpty())
        return;
    heartbeat_.stop();
    const Answer told = granted_ ? Answer {Answer::Kind::Ended, {}, reason} : Answer {Answer::Kind::Offline};
    answer(std::exchange(token_, {}), told);
}

void SessionDesk::end(const QString &token)
{
    if (token.isEmpty() || token != token_)
        return;
    token_.clear();
    heartbeat_.stop();
    link_.takeBack();
}

void SessionDesk::onSilence()
{
    qCInfo(deskLog, "the configuration session from %s has fallen silent", qUtf8Printable(holder_.host));
    const QString token = token_;
    end(token);
    // In case only its heartbeat was lost on the way, the client hears why.
    answer(token, {Answer::Kind::Ended, {}, QStringLiteral("rvc-mqtt heard nothing from the client")});
}

void SessionDesk::onConnected()
{
    if (!lostToken_.isEmpty())
        answer(std::exchange(lostToken_, {}), {Answer::Kind::Ended, {}, QStringLiteral("rvc-mqtt lost the broker")});
}

void SessionDesk::onDisconnected()
{
    // Neither the session's bytes nor its goodbye can come now.
    if (token_.isEmpty())
        return;
    lostToken_ = token_;
    end(token_);
}

void SessionDesk::shutdown()
{
    onRelayLost(QStringLiteral("rvc-mqtt is stopping"));
}

void SessionDesk::answer(const QString &token, const SessionMessages::Answer &answer)
{
    client_.publish(topics_.reply(token), SessionMessages::answer(answer), false, MqttClient::Delivery::AtLeastOnce);
}
