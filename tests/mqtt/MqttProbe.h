#pragma once

#include <mqtt/MqttClient.h>

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// An MQTT client in the test, as a dashboard or layout software is: it
// hears everything under the topics it follows, kept messages included,
// and publishes what the test says.
class MqttProbe
{
public:
    struct Message
    {
        QString topic;
        QByteArray payload;
        bool retained = false;
    };

    MqttProbe(int brokerPort, const QStringList &subscriptions = {QStringLiteral("#")});

    // Connects and waits for it; fails the calling test otherwise.
    void start(int patienceMs);
    void publish(const QString &topic, const QByteArray &payload, bool retain = false);

    // The last payload heard on the topic; empty before any.
    QByteArray last(const QString &topic) const { return last_.value(topic); }
    // The last state of the turntable as JSON.
    QJsonObject state(const QString &id) const;
    const QList<Message> &messages() const { return messages_; }
    // Messages heard on the topic since the index into messages().
    QList<QByteArray> payloadsSince(qsizetype index, const QString &topic) const;
    bool isConnected() const { return client_.isConnected(); }

private:
    MqttClient client_;
    QList<Message> messages_;
    QHash<QString, QByteArray> last_;
};
