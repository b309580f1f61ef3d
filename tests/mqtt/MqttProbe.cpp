#include "MqttProbe.h"

#include <QJsonDocument>
#include <QTest>

namespace {
MqttClient::Options probeOptions(int port, const QStringList &subscriptions)
{
    static int probes = 0;
    MqttClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = port;
    options.clientId = QStringLiteral("probe-%1-%2").arg(QCoreApplication::applicationPid()).arg(++probes);
    options.subscriptions = subscriptions;
    options.freshOnly = false;
    return options;
}
} // namespace

MqttProbe::MqttProbe(int brokerPort, const QStringList &subscriptions)
    : client_(probeOptions(brokerPort, subscriptions))
{
    QObject::connect(&client_, &MqttClient::message, &client_,
                     [this](const QString &topic, const QByteArray &payload, bool retained) {
                         messages_.append({topic, payload, retained});
                         last_.insert(topic, payload);
                     });
}

void MqttProbe::start(int patienceMs)
{
    QString error;
    QVERIFY2(client_.start(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(client_.isConnected(), patienceMs);
}

void MqttProbe::publish(const QString &topic, const QByteArray &payload, bool retain)
{
    client_.publish(topic, payload, retain);
}

QJsonObject MqttProbe::state(const QString &id) const
{
    return QJsonDocument::fromJson(last(QStringLiteral("rvc/%1/state").arg(id))).object();
}

QList<QByteArray> MqttProbe::payloadsSince(qsizetype index, const QString &topic) const
{
    QList<QByteArray> payloads;
    for (qsizetype i = index; i < messages_.size(); ++i) {
        if (messages_.at(i).topic == topic)
            payloads.append(messages_.at(i).payload);
    }
    return payloads;
}
