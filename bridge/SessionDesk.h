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
// no heartbeat for SessionMessages::SilenceMs), or when rvc-mqtt stops. A
// session the bridge ends itself is told on its reply topic as
// {"ended": why}.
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
    void onOpen(const QByteArray &payload);
    void onRelayStarted();
    void onRelayed(const QByteArray &bytes);
    void onRelayLost(const QString &reason);
    void end(const QString &token);
    void onSilence();
    void answer(const QString &token, const SessionMessages::Answer &answer);

    SessionTopics topics_;
    TurntableLink &link_;
    MqttClient &client_;
    // The session that holds the line or waits for it; empty for none.
    QString token_;
    SessionMessages::Holder holder_;
    // The session in token_ has been told it holds the line.
    bool granted_ = false;
    // A session ended while the broker was away, to be told when it is
    // back.
    QString lostToken_;
    SessionHeartbeat heartbeat_;
};
