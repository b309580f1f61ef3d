#include "BrokerTurntables.h"

#include <mqtt/MqttClient.h>
#include <topics/TurntableTopics.h>

#include <QRandomGenerator>

#include <algorithm>

namespace {

// As often as the MQTT client tries the broker again.
constexpr int LookupAgainMs = 2000;

// Unique for each run, so two programs on one computer never take over
// each other's connection; 23 characters, the most every broker takes.
QString freshClientId()
{
    return QStringLiteral("rvc-config-%1")
        .arg(QRandomGenerator::system()->generate64() & 0xffffffffffffULL, 12, 16, QLatin1Char('0'));
}

} // namespace

BrokerTurntables::BrokerTurntables(const Options &options, QObject *parent)
    : QObject(parent)
    , options_(options)
{
    lookupAgain_.setSingleShot(true);
    lookupAgain_.setInterval(LookupAgainMs);
    connect(&lookupAgain_, &QTimer::timeout, this, &BrokerTurntables::lookUp);
    connect(&lookup_, &HostLookup::found, this, &BrokerTurntables::connectTo);
    connect(&lookup_, &HostLookup::failed, this, [this](const QString &reason) {
        setConnection(Connection::Unreachable,
                      QStringLiteral("cannot find the broker's host %1: %2").arg(options_.broker.host, reason));
        lookupAgain_.start();
    });
}

BrokerTurntables::~BrokerTurntables() = default;

void BrokerTurntables::start()
{
    lookUp();
}

std::optional<BrokerTurntables::Turntable> BrokerTurntables::turntable(const QString &id) const
{
    const auto found = std::find_if(turntables_.cbegin(), turntables_.cend(),
                                    [&id](const Turntable &turntable) { return turntable.id == id; });
    if (found == turntables_.cend())
        return std::nullopt;
    return *found;
}

void BrokerTurntables::lookUp()
{
    // An address needs no name server: it is taken as it stands.
    if (HostLookup::isAddress(options_.broker.host)) {
        connectTo(options_.broker.host);
        return;
    }
    lookup_.start(options_.broker.host);
}

void BrokerTurntables::connectTo(const QString &address)
{
    address_ = address;
    MqttClient::Options client;
    client.host = usesTls() ? options_.broker.host : address;
    client.port = options_.broker.port;
    client.clientId = freshClientId();
    client.username = options_.username;
    client.password = options_.password;
    client.tls = options_.tls;
    client.caFile = options_.caFile;
    client.certFile = options_.certFile;
    client.keyFile = options_.keyFile;
    client.subscriptions = {TurntableTopics::allStatuses(options_.root)};
    // The kept statuses are the list.
    client.freshOnly = false;
    client_ = std::make_unique<MqttClient>(client);
    connect(client_.get(), &MqttClient::connected, this, [this] { setConnection(Connection::Connected); });
    connect(client_.get(), &MqttClient::disconnected, this, [this] {
        turntables_.clear();
        setConnection(Connection::Connecting);
    });
    connect(client_.get(), &MqttClient::failed, this, [this](MqttClient::Failure failure) {
        turntables_.clear();
        const QString why = client_->lastFailure();
        switch (failure) {
        case MqttClient::Failure::NotAuthorised:
            setConnection(Connection::NotAuthorised, why);
            return;
        case MqttClient::Failure::Tls:
            setConnection(Connection::TlsFailed, why);
            return;
        case MqttClient::Failure::Unreachable:
        case MqttClient::Failure::Refused:
            break;
        }
        setConnection(Connection::Unreachable, why);
    });
    connect(client_.get(), &MqttClient::message, this,
            [this](const QString &topic, const QByteArray &payload, bool) { onMessage(topic, payload); });
    QString error;
    if (client_->start(&error))
        return;
    // With TLS, what keeps the client from even starting is a certificate
    // file it cannot read. Told from the event loop as every other failure
    // is, so that start() leaves the list Connecting.
    const Connection failed = usesTls() ? Connection::TlsFailed : Connection::Unreachable;
    QMetaObject::invokeMethod(
        this, [this, failed, error] { setConnection(failed, error); }, Qt::QueuedConnection);
}

void BrokerTurntables::onMessage(const QString &topic, const QByteArray &payload)
{
    const QString id = TurntableTopics::idOfStatus(options_.root, topic);
    if (id.isEmpty())
        return;
    const auto known = std::find_if(turntables_.begin(), turntables_.end(),
                                    [&id](const Turntable &turntable) { return turntable.id == id; });
    // An empty kept message is how a turntable is taken off the broker.
    if (payload.isEmpty()) {
        if (known == turntables_.end())
            return;
        turntables_.erase(known);
    } else if (known != turntables_.end()) {
        known->status = QString::fromUtf8(payload);
    } else {
        const Turntable added {id, QString::fromUtf8(payload)};
        turntables_.insert(std::upper_bound(turntables_.begin(), turntables_.end(), added,
                                            [](const Turntable &a, const Turntable &b) { return a.id < b.id; }),
                           added);
    }
    emit changed();
}

void BrokerTurntables::setConnection(Connection connection, const QString &failure)
{
    connection_ = connection;
    failure_ = failure;
    emit changed();
}

bool BrokerTurntables::usesTls() const
{
    return options_.tls || !options_.caFile.isEmpty();
}
