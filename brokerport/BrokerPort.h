#pragma once

#include "HostLookup.h"

#include <mqtt/BrokerAddress.h>
#include <mqtt/MqttClient.h>
#include <platform/SerialPortService.h>
#include <session/SessionHeartbeat.h>
#include <session/SessionTopics.h>

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// An RVC that rvc-mqtt holds, reached through its broker as if it were a
// serial port: open("broker:ID") asks the bridge for a configuration
// session on turntable ID, and once it is granted every write goes to the
// line and every byte the line carries comes back, in order.
//
// Opening takes the network's time, so open() only starts it: the broker's
// name is looked up off the event loop, the connection made, and the
// request answered, and then opened() or openFailed() follows. What the
// failure says: Unreachable (no broker there, or no answer from it within
// OpenPatienceMs, or TLS failing), NotAuthorised (the broker refuses the
// user or the session's topics), Busy with the holder (another session holds the RVC),
// Offline (no bridge serves the RVC, or its RVC is not answering).
//
// The connection's will is the session's goodbye, so a program that dies
// frees the RVC at once, and the session's heartbeat (SessionMessages)
// frees it within seconds when the program's network is lost. A broker
// lost, the bridge gone or silent, or the session ended by the bridge is
// deviceLost(), as a pulled adapter is.
//
// Signals never come from inside a call into this port nor from inside
// the MQTT library, so whoever hears them may close the port there.
class BrokerPort : public SerialPortService
{
    Q_OBJECT
public:
    struct Settings
    {
        BrokerAddress broker;
        QString username;
        // Held here only for as long as the port lives.
        QString password;
        QString root = QStringLiteral("rvc");
        // TLS as MqttClient::Options has it: on with tls or a CA file.
        bool tls = false;
        QString caFile;
        QString certFile;
        QString keyFile;
        // Who asks, as the holder is told to another who asks after.
        QString program;
        QString clientHost;

        bool usesTls() const { return tls || !caFile.isEmpty(); }
        // A broker client for these settings, connecting to address: the
        // login and TLS; the caller adds its id and topics.
        MqttClient::Options clientOptions(const QString &address) const;
        // Why a connection to this broker failed, in the user's words.
        QString failureText(MqttClient::Failure why, const MqttClient &client) const;
    };

    // The shortest libmosquitto allows; the heartbeat tells a lost peer
    // sooner.
    static constexpr int KeepAliveSeconds = 5;
    // From open() to the bridge's answer.
    static constexpr int OpenPatienceMs = 5000;
    static constexpr char Prefix[] = "broker:";

    explicit BrokerPort(const Settings &settings, QObject *parent = nullptr);
    ~BrokerPort() override;

    bool open(const QString &systemLocation, PortOpenFailure *failure = nullptr) override;
    void close() override;
    bool isOpen() const override { return phase_ == Phase::Open || phase_ == Phase::Lost; }
    bool isOpening() const override { return phase_ == Phase::LookingUp || phase_ == Phase::Asking; }
    void write(const QByteArray &bytes) override;
    QByteArray readAll() override;
    QString lossReason() const override { return lossReason_; }

    // The turntable ID in a location such as "broker:tt1".
    static QString turntableId(const QString &systemLocation);

private:
    enum class Phase { Closed, LookingUp, Asking, Open, Lost, Failed };

    void connectTo(const QString &address);
    void onConnected();
    void onFailed(MqttClient::Failure failure);
    void onDisconnected();
    void onMessage(const QString &topic, const QByteArray &payload);
    void onAnswer(const QByteArray &payload);
    void onPublicationRefused(int messageId);
    void onPatienceOver();
    void fail(const PortOpenFailure &failure);
    void lose();
    void leave();
    // Emits from the event loop, unless the port was closed or opened again
    // meanwhile.
    void later(std::function<void()> signal);
    QString brokerName() const;
    QString statusTopic() const;

    Settings settings_;
    Phase phase_ = Phase::Closed;
    QString id_;
    // The session's user level in its topics, and its token.
    QString user_;
    QString token_;
    std::optional<SessionTopics> topics_;
    std::unique_ptr<MqttClient> client_;
    HostLookup lookup_;
    int requestId_ = -1;
    // The bridge's status of the turntable, as the broker keeps it.
    QByteArray status_;
    QByteArray waiting_;
    // Why the session was lost, in the bridge's words; kept past close().
    QString lossReason_;
    QTimer patience_;
    SessionHeartbeat heartbeat_;
    // Counts opens and closes, so a signal planned for one is not emitted
    // for the next.
    quint64 generation_ = 0;
};
