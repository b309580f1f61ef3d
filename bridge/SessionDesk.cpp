/*
 * Routes each session topic's message through take to a handler, and holds at most one session,
 * keyed by token_: empty means none, set means one waits for or holds the line. onOpen sets it and
 * asks the link to lend the line; the link's relayStarted grants it and starts the heartbeat,
 * relayed bytes go out on the session's topic, and relayLost, end or a lost broker clear it.
 * Replies go at least once, relayed bytes at most once. A session ended while the broker is away
 * is told when it is back.
 */
#include "SessionDesk.h"

#include "TurntableLink.h"

#include <mqtt/MqttClient.h>

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(deskLog, "rvc.mqtt", QtInfoMsg)

using Answer = SessionMessages::Answer;
using Route = SessionTopics::Route;

// The user segment that stands for no user: such a holder is kept with an empty user, and who()
// leaves the user out.
const QString NoUser = QStringLiteral("-");

// Who asks or holds, for the log: names are cleaned when read.
QString who(const SessionMessages::Holder &holder)
{
    // E.g. host "deck" and program "cfg" with no user give "deck (cfg)"; with user u, "deck (cfg,
    // user u)".
    QString text = QStringLiteral("%1 (%2").arg(holder.host, holder.program);
    if (!holder.user.isEmpty())
        text += QStringLiteral(", user %1").arg(holder.user);
    return text + QLatin1Char(')');
}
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
    // An empty publish on the session's topic, through onRelayed, lets the client hear the bridge
    // while the line is quiet.
    connect(&heartbeat_, &SessionHeartbeat::beatDue, this, [this] { onRelayed({}); });
    connect(&heartbeat_, &SessionHeartbeat::silent, this, &SessionDesk::onSilence);
}

bool SessionDesk::take(const QString &topic, const QByteArray &payload)
{
    const Route route = topics_.route(topic);
    // Every route kind but None returns true, whether or not it acts.
    switch (route.kind) {
    case Route::Kind::None:
        return false;
    case Route::Kind::Open:
        onOpen(route.user, payload);
        break;
    case Route::Kind::OlderOpen:
        onOlderOpen(payload);
        break;
    case Route::Kind::End:
        onEnd();
        break;
    case Route::Kind::ToRvc:
        // Bytes under another user or token, or before the grant, are dropped.
        if (!isCurrent(route) || !granted_)
            break;
        // Any message from the session, even an empty one, counts as a sign of life; only nonempty
        // ones reach the line.
        heartbeat_.heard();
        if (!payload.isEmpty())
            link_.relayToLine(payload);
        break;
    case Route::Kind::Close:
        if (isCurrent(route))
            end();
        break;
    }
    return true;
}

bool SessionDesk::takeOversized(const QString &topic, qsizetype size)
{
    const Route route = topics_.route(topic);
    if (route.kind == Route::Kind::None)
        return false;
    // Only the granted current session is ended by an oversized message; on any other session
    // topic it is just swallowed.
    if (route.kind == Route::Kind::ToRvc && isCurrent(route) && granted_)
        endTelling(QStringLiteral("the configuration session sent %1 bytes in one message, more than rvc-mqtt reads")
                       .arg(size));
    return true;
}

void SessionDesk::onOpen(const QString &user, const QByteArray &payload)
{
    std::optional<SessionMessages::Request> request = SessionMessages::readRequest(payload);
    if (!request) {
        qCInfo(deskLog, "a session request that does not fit is ignored");
        return;
    }
    // The broker vouches for the user; the rest is what the client says.
    request->holder.user = user == NoUser ? QString() : SessionMessages::cleanName(user);
    if (request->token == token_ && user == user_) {
        // The request again, delivered twice: it is answered once.
        return;
    }
    // Any other request while a token is held, even from the same client with a new token, is
    // refused with the holder's name.
    if (!token_.isEmpty()) {
        qCInfo(deskLog, "refused a configuration session from %s: held by one from %s",
               qUtf8Printable(who(request->holder)), qUtf8Printable(who(holder_)));
        answer(user, request->token, {Answer::Kind::Held, holder_});
        return;
    }
    user_ = user;
    token_ = request->token;
    holder_ = request->holder;
    // granted_ stays false until relayStarted, so bytes the client sends before then never reach
    // the line.
    granted_ = false;
    // The grant is told once the line is the session's: now, or after the
    // answer the link awaits.
    if (!link_.lend(holder_)) {
        // lend failed: the token is cleared before answering, so the desk is free again, and the
        // client hears Offline.
        const QString refused = std::exchange(token_, {});
        answer(user, refused, {Answer::Kind::Offline});
    }
}

void SessionDesk::onOlderOpen(const QByteArray &payload)
{
    const std::optional<SessionMessages::Request> request = SessionMessages::readRequest(payload);
    if (!request)
        return;
    qCWarning(deskLog,
              "refused a configuration session from %s: it asked in the topics of an older RVC-Config, which do "
              "not carry its user; update RVC-Config there",
              qUtf8Printable(who(request->holder)));
    // The reply goes on the older topic, addressed by token alone, since that request carried no
    // user.
    client_.publish(topics_.olderReply(request->token),
                    SessionMessages::answer({Answer::Kind::Refused,
                                             {},
                                             QStringLiteral("this rvc-mqtt needs a newer RVC-Config to open a "
                                                            "configuration session")}),
                    false, MqttClient::Delivery::AtLeastOnce);
}

void SessionDesk::onEnd()
{
    if (token_.isEmpty()) {
        qCInfo(deskLog, "the operator asked to end the configuration session, but none holds the RVC");
        return;
    }
    endTelling(QStringLiteral("the layout's operator ended the configuration session"));
}

void SessionDesk::onRelayStarted()
{
    if (token_.isEmpty())
        return;
    // With token_ empty no session waits any more, so nothing is granted.
    granted_ = true;
    qCInfo(deskLog, "lent the RVC to a configuration session from %s", qUtf8Printable(who(holder_)));
    answer(user_, token_, {Answer::Kind::Granted});
    heartbeat_.start();
}

void SessionDesk::onRelayed(const QByteArray &bytes)
{
    if (token_.isEmpty() || !granted_)
        return;
    // At most once, as the session's bytes all go (SessionMessages).
    client_.publish(topics_.fromRvc(user_, token_), bytes, false, MqttClient::Delivery::AtMostOnce);
    // Every publish, bytes or empty beat, is reported to the heartbeat.
    heartbeat_.sent();
}

void SessionDesk::onRelayLost(const QString &reason)
{
    if (token_.isEmpty())
        return;
    heartbeat_.stop();
    // A session already lent the line hears Ended with the link's reason; one still waiting hears
    // Offline, as when lend fails.
    const Answer told = granted_ ? Answer {Answer::Kind::Ended, {}, reason} : Answer {Answer::Kind::Offline};
    answer(user_, std::exchange(token_, {}), told);
}

void SessionDesk::end()
{
    if (token_.isEmpty())
        return;
    // token_ is cleared before takeBack, so any relayLost the link emits on the way finds no
    // session and answers nothing; end itself tells the client nothing.
    token_.clear();
    heartbeat_.stop();
    link_.takeBack();
}

void SessionDesk::endTelling(const QString &why)
{
    qCWarning(deskLog, "ended the configuration session from %s: %s", qUtf8Printable(who(holder_)),
              qUtf8Printable(why));
    // user_ and token_ are copied because end clears token_, and the reply topic still needs them.
    const QString user = user_;
    const QString token = token_;
    end();
    answer(user, token, {Answer::Kind::Ended, {}, why});
}

void SessionDesk::onSilence()
{
    // In case only its heartbeat was lost on the way, the client hears why.
    endTelling(QStringLiteral("rvc-mqtt heard nothing from the client for %1 s").arg(SessionMessages::SilenceMs / 1000));
}

void SessionDesk::onConnected()
{
    // std::exchange empties lostToken_, so the lost session is told only once, on the first
    // connect.
    if (!lostToken_.isEmpty())
        answer(lostUser_, std::exchange(lostToken_, {}),
               {Answer::Kind::Ended, {}, QStringLiteral("rvc-mqtt lost the broker")});
}

void SessionDesk::onDisconnected()
{
    // Neither the session's bytes nor its goodbye can come now.
    if (token_.isEmpty())
        return;
    // The reply cannot be published now, so the session's user and token wait for onConnected.
    lostUser_ = user_;
    lostToken_ = token_;
    end();
}

void SessionDesk::shutdown()
{
    // A granted session hears Ended with this reason, a waiting one Offline; the link is not asked
    // to take the line back.
    onRelayLost(QStringLiteral("rvc-mqtt is stopping"));
}

void SessionDesk::answer(const QString &user, const QString &token, const SessionMessages::Answer &answer)
{
    // Replies to a session go on its user-and-token reply topic, unretained, at least once.
    client_.publish(topics_.reply(user, token), SessionMessages::answer(answer), false,
                    MqttClient::Delivery::AtLeastOnce);
}
