#include "SessionEnd.h"

#include "Console.h"

#include <client/ExitStatus.h>
#include <session/SessionTopics.h>
#include <topics/StatusWords.h>
#include <topics/TurntableTopics.h>

#include <QJsonDocument>
#include <QJsonObject>

SessionEnd::SessionEnd(const BrokerPort::Settings &settings, const QString &id, Console &console, QObject *parent)
    : QObject(parent)
    , settings_(settings)
    , id_(id)
    , console_(console)
{
    patience_.setSingleShot(true);
    patience_.setInterval(PatienceMs);
    connect(&patience_, &QTimer::timeout, this, &SessionEnd::onPatienceOver);
    connect(&lookup_, &HostLookup::found, this, [this](const QString &address) {
        connectTo(settings_.usesTls() ? settings_.broker.host : address);
    });
    connect(&lookup_, &HostLookup::failed, this, [this](const QString &reason) {
        fail(ExitStatus::PortFailed,
             QStringLiteral("cannot find the broker's host %1: %2").arg(settings_.broker.host, reason));
    });
}

SessionEnd::~SessionEnd() = default;

QString SessionEnd::brokerName() const
{
    return settings_.broker.text();
}

void SessionEnd::start()
{
    patience_.start();
    // As BrokerPort does: the name is looked up off the event loop, and
    // over TLS libmosquitto is given the name the certificate carries.
    if (HostLookup::isAddress(settings_.broker.host))
        connectTo(settings_.broker.host);
    else
        lookup_.start(settings_.broker.host);
}

void SessionEnd::connectTo(const QString &address)
{
    const TurntableTopics turntable(settings_.root, {}, id_);
    MqttClient::Options options = settings_.clientOptions(address);
    options.clientIdPrefix = QStringLiteral("rvc-ctl-");
    // The status first: the broker sends the kept messages in this order,
    // so a bridge that is gone is known before its last state is read.
    options.subscriptions = {turntable.status(), turntable.state()};
    options.freshOnly = false;
    options.logged = false;
    client_ = std::make_unique<MqttClient>(options);
    connect(client_.get(), &MqttClient::failed, this, &SessionEnd::onFailed);
    connect(client_.get(), &MqttClient::disconnected, this, [this] {
        fail(ExitStatus::PortFailed,
             QStringLiteral("lost the broker at %1 before the session on %2 was ended").arg(brokerName(), id_));
    });
    connect(client_.get(), &MqttClient::publicationRefused, this, &SessionEnd::onPublicationRefused);
    connect(client_.get(), &MqttClient::message, this,
            [this](const QString &topic, const QByteArray &payload, bool) { onMessage(topic, payload); });
    QString error;
    if (!client_->start(&error))
        fail(ExitStatus::PortFailed, error);
}

void SessionEnd::onFailed(MqttClient::Failure failure)
{
    // Connected, the broker may still refuse the subscription to the state.
    if (client_->isConnected()) {
        if (failure == MqttClient::Failure::NotAuthorised)
            fail(ExitStatus::PortNoAccess,
                 QStringLiteral("the broker at %1 does not let this user read the state of %2").arg(brokerName(), id_));
        return;
    }
    fail(failure == MqttClient::Failure::NotAuthorised ? ExitStatus::PortNoAccess : ExitStatus::PortFailed,
         settings_.failureText(failure, *client_));
}

void SessionEnd::onMessage(const QString &topic, const QByteArray &payload)
{
    const TurntableTopics turntable(settings_.root, {}, id_);
    if (topic == turntable.state()) {
        onState(payload);
        return;
    }
    if (topic == turntable.status() && payload == StatusWords::Offline)
        fail(ExitStatus::PortMissing,
             QStringLiteral("rvc-mqtt serving %1 at %2 is not running").arg(id_, brokerName()));
}

void SessionEnd::onState(const QByteArray &payload)
{
    const QJsonObject state = QJsonDocument::fromJson(payload).object();
    const QJsonValue session = state.value(QLatin1String("session"));
    if (!session.isNull() && !session.isObject())
        return;
    const bool first = !std::exchange(stateHeard_, true);
    if (session.isNull()) {
        succeed(first ? QStringLiteral("%1: no configuration session held it").arg(id_)
                      : QStringLiteral("%1: the configuration session from %2 (%3) has ended")
                            .arg(id_, holder_->host, holder_->program));
        return;
    }
    if (!first)
        return;
    const QJsonObject holder = session.toObject();
    holder_ = SessionMessages::Holder {SessionMessages::cleanName(holder.value(QLatin1String("host")).toString()),
                                       SessionMessages::cleanName(holder.value(QLatin1String("program")).toString())};
    // At least once, so the broker says when its access rules refuse it;
    // never retained, or it would end every session to come.
    endId_ = client_->publish(SessionTopics(settings_.root, id_).end(), QByteArray(), false,
                              MqttClient::Delivery::AtLeastOnce);
}

void SessionEnd::onPublicationRefused(int messageId)
{
    if (messageId == endId_)
        fail(ExitStatus::PortNoAccess,
             QStringLiteral("the broker at %1 does not let this user end sessions on %2").arg(brokerName(), id_));
}

void SessionEnd::onPatienceOver()
{
    if (!client_ || !client_->isConnected()) {
        fail(ExitStatus::PortFailed,
             QStringLiteral("no answer from the broker at %1 within %2 s").arg(brokerName()).arg(PatienceMs / 1000));
        return;
    }
    if (!stateHeard_) {
        fail(ExitStatus::PortMissing, QStringLiteral("no rvc-mqtt serves %1 at the broker %2").arg(id_, brokerName()));
        return;
    }
    fail(ExitStatus::PortMissing,
         QStringLiteral("rvc-mqtt did not end the configuration session on %1 within %2 s")
             .arg(id_)
             .arg(PatienceMs / 1000));
}

void SessionEnd::succeed(const QString &message)
{
    if (std::exchange(done_, true))
        return;
    patience_.stop();
    console_.print(message);
    emit finished(ExitStatus::Ok);
}

void SessionEnd::fail(int status, const QString &message)
{
    if (std::exchange(done_, true))
        return;
    patience_.stop();
    console_.error(message);
    emit finished(status);
}
