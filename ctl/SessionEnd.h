#pragma once

#include <brokerport/BrokerPort.h>
#include <brokerport/HostLookup.h>
#include <mqtt/MqttClient.h>
#include <session/SessionMessages.h>

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class Console;

// end-session: the layout's operator takes a turntable back from whatever
// configuration session holds it, without opening one. The turntable's
// kept state names the holder; the end topic, which the broker's access
// rules give to the operator alone, asks rvc-mqtt to end it; the state
// without a holder says it has. Nothing is published when no session holds
// the turntable, so a session asked for meanwhile is not ended unseen.
class SessionEnd : public QObject
{
    Q_OBJECT
public:
    // From start() to the state without a holder: the bridge ends a session
    // at once, so only a broker or a bridge that does not answer takes long.
    static constexpr int PatienceMs = 5000;

    // settings.broker, the user, TLS and the root: as BrokerPort takes them.
    SessionEnd(const BrokerPort::Settings &settings, const QString &id, Console &console, QObject *parent = nullptr);
    ~SessionEnd() override;

    void start();

signals:
    // Once, with the exit status; what happened is on the console.
    void finished(int status);

private:
    void connectTo(const QString &address);
    void onFailed(MqttClient::Failure failure);
    void onMessage(const QString &topic, const QByteArray &payload);
    void onState(const QByteArray &payload);
    void onPublicationRefused(int messageId);
    void onPatienceOver();
    void succeed(const QString &message);
    void fail(int status, const QString &message);
    QString brokerName() const;

    BrokerPort::Settings settings_;
    QString id_;
    Console &console_;
    std::unique_ptr<MqttClient> client_;
    QTimer patience_;
    HostLookup lookup_;
    int endId_ = -1;
    bool stateHeard_ = false;
    // Who held the turntable when the end was asked for.
    std::optional<SessionMessages::Holder> holder_;
    bool done_ = false;
};
