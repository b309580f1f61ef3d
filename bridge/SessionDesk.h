#pragma once

#include <session/SessionHeartbeat.h>
#include <session/SessionMessages.h>
#include <session/SessionTopics.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class MqttClient;
class TurntableLink;

// The network side of one turntable's configuration session: reads the
// requests under ROOT/ID/session/, lends the line to one client at a time
// and answers every other with who holds it, carries the session's bytes
// both ways, and takes the line back at the client's goodbye or last will,
// when the broker is lost, when the client has fallen silent (no bytes and
// no heartbeat for SessionMessages::SilenceMs), when the operator ends it,
// or when rvc-mqtt stops. A session the bridge ends itself is told on its
// reply topic as {"ended": why}. A session is its user's and its token's:
// bytes and goodbyes under another user's name are not its own.
class SessionDesk : public QObject
{
    Q_OBJECT
public:
    SessionDesk(const SessionTopics &topics, TurntableLink &link, MqttClient &client, QObject *parent = nullptr);

    // A message on one of SessionTopics::bridgeSubscriptions(); false for
    // any other topic.
    bool take(const QString &topic, const QByteArray &payload);
    // A message on one of those topics too long to be read: a session that
    // sends one is ended, as one that sends more than the line carries.
    bool takeOversized(const QString &topic, qsizetype size);

    void onConnected();
    void onDisconnected();
    // rvc-mqtt is stopping: the holder is told.
    void shutdown();

private:
    void onOpen(const QString &user, const QByteArray &payload);
    void onOlderOpen(const QByteArray &payload);
    void onEnd();
    void onRelayStarted();
    void onRelayed(const QByteArray &bytes);
    void onRelayLost(const QString &reason);
    bool isCurrent(const SessionTopics::Route &route) const
    {
        return !token_.isEmpty() && route.token == token_ && route.user == user_;
    }
    void end();
    // Ends the session and tells its client why.
    void endTelling(const QString &why);
    void onSilence();
    void answer(const QString &user, const QString &token, const SessionMessages::Answer &answer);

    SessionTopics topics_;
    TurntableLink &link_;
    MqttClient &client_;
    // The session that holds the line or waits for it, by its user level
    // and token; token_ empty for none.
    QString user_;
    QString token_;
    SessionMessages::Holder holder_;
    // The session in token_ has been told it holds the line.
    bool granted_ = false;
    // A session ended while the broker was away, to be told when it is
    // back.
    QString lostUser_;
    QString lostToken_;
    SessionHeartbeat heartbeat_;
};
