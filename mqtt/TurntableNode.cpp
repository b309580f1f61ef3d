#include "TurntableNode.h"

#include "BridgeCommand.h"

#include <link/Protocol.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(nodeLog, "rvc.mqtt", QtInfoMsg)

const QByteArray Thrown = QByteArrayLiteral("THROWN");
const QByteArray Closed = QByteArrayLiteral("CLOSED");
const QByteArray Active = QByteArrayLiteral("ACTIVE");
const QByteArray Inactive = QByteArrayLiteral("INACTIVE");
const QByteArray Offline = QByteArrayLiteral("offline");
// An error echoes the payload it refuses, cut to a sensible length.
constexpr qsizetype EchoedPayload = 256;

QByteArray availabilityText(TurntableLink::Availability availability)
{
    switch (availability) {
    case TurntableLink::Availability::Online:
        return QByteArrayLiteral("online");
    case TurntableLink::Availability::NoAnswer:
        return QByteArrayLiteral("no-answer");
    case TurntableLink::Availability::NoDevice:
    case TurntableLink::Availability::Starting:
        break;
    }
    return QByteArrayLiteral("no-device");
}

QByteArray sensorState(bool active)
{
    return active ? Active : Inactive;
}

MqttClient::Options clientOptions(const BridgeOptions &options, const BridgeOptions::Turntable &turntable,
                                  const TurntableTopics &topics)
{
    MqttClient::Options client;
    client.host = options.host;
    client.port = options.port;
    client.clientId = options.clientId + QLatin1Char('-') + turntable.id;
    client.username = options.username;
    client.password = options.password;
    client.caFile = options.caFile;
    client.willTopic = topics.status();
    client.willPayload = Offline;
    client.subscriptions = topics.subscriptions();
    return client;
}
} // namespace

TurntableNode::TurntableNode(const BridgeOptions &options, const BridgeOptions::Turntable &turntable, QObject *parent)
    : QObject(parent)
    , topics_(options.root, options.channel, turntable.id)
    , link_({turntable.id, turntable.port, options.timeoutMs()})
    , client_(clientOptions(options, turntable, topics_))
{
    connect(&client_, &MqttClient::connected, this, &TurntableNode::onConnected);
    connect(&client_, &MqttClient::message, this, &TurntableNode::onMessage);
    connect(&link_, &TurntableLink::availabilityChanged, this, &TurntableNode::publishStatus);
    connect(&link_, &TurntableLink::stateChanged, this, &TurntableNode::publishState);
    connect(&link_, &TurntableLink::stopped, this, &TurntableNode::partStopped);
    connect(&client_, &MqttClient::stopped, this, &TurntableNode::partStopped);
}

bool TurntableNode::start(QString *error)
{
    if (!client_.start(error))
        return false;
    link_.start();
    return true;
}

void TurntableNode::shutdown()
{
    if (partsRunning_ > 0)
        return;
    partsRunning_ = 2;
    publish(topics_.sensor(QStringLiteral("online")), Inactive);
    client_.stop(topics_.status(), Offline);
    link_.shutdown();
}

void TurntableNode::partStopped()
{
    if (--partsRunning_ == 0)
        emit stopped();
}

void TurntableNode::onConnected()
{
    // The broker may have lost what it kept, or kept what others wrote
    // since: everything is said again.
    published_.clear();
    shownStanding_.reset();
    turnoutsShown_ = false;
    publishAll();
}

void TurntableNode::publishAll()
{
    // With nothing counted as published, the state brings the sensors, the
    // emergency turnout and all position turnouts along.
    publishStatus();
    publishState();
    publishTurnoutTruth(QStringLiteral("stop"), false);
}

void TurntableNode::publishAllTurnouts()
{
    const std::optional<int> standing = link_.state().standing();
    if (!standing)
        return;
    // Whatever the turnouts said before, kept or from others, is replaced
    // by where the bridge stands.
    for (int position = 1; position <= Protocol::PositionCount; ++position)
        publish(topics_.turnout(position), position == *standing ? Thrown : Closed, true);
    shownStanding_ = standing;
    turnoutsShown_ = true;
}

void TurntableNode::publishStatus()
{
    const TurntableLink::Availability availability = link_.availability();
    // Until the first try has ended, whatever the broker holds stands.
    if (availability == TurntableLink::Availability::Starting)
        return;
    publish(topics_.status(), availabilityText(availability));
    publish(topics_.sensor(QStringLiteral("online")), sensorState(availability == TurntableLink::Availability::Online));
}

void TurntableNode::publishState()
{
    const TurntableState &state = link_.state();
    publish(topics_.state(), state.toJson());
    publish(topics_.sensor(QStringLiteral("moving")), sensorState(state.moving));
    publish(topics_.sensor(QStringLiteral("emergency")), sensorState(state.emergency));
    publishTurnoutTruth(QStringLiteral("emergency"), false);

    const std::optional<int> standing = state.standing();
    for (int position = 1; position <= Protocol::PositionCount; ++position)
        publish(topics_.sensor(position), sensorState(standing == position));

    // The turnouts follow the bridge: the one it left goes CLOSED, the one
    // where it came to stand THROWN, and a target it stopped short of is
    // CLOSED again.
    if (!turnoutsShown_)
        publishAllTurnouts();
    if (standing != shownStanding_) {
        if (shownStanding_)
            publish(topics_.turnout(*shownStanding_), Closed, true);
        if (standing)
            publish(topics_.turnout(*standing), Thrown, true);
        shownStanding_ = standing;
    }
    if (shownTarget_ && !state.target && standing && *standing != *shownTarget_)
        publish(topics_.turnout(*shownTarget_), Closed, true);
    shownTarget_ = state.target;
}

void TurntableNode::publishTurnoutTruth(const QString &name, bool force)
{
    const TurntableState &state = link_.state();
    QByteArray truth = Closed;
    if (name == QLatin1String("emergency"))
        truth = state.emergency ? Thrown : Closed;
    else if (name != QLatin1String("stop"))
        truth = state.standing() && QString::number(*state.standing()) == name ? Thrown : Closed;
    publish(topics_.turnout(name), truth, force);
}

void TurntableNode::publish(const QString &topic, const QByteArray &payload, bool force)
{
    if (!client_.isConnected())
        return;
    auto it = published_.find(topic);
    if (!force && it != published_.end() && *it == payload)
        return;
    published_.insert(topic, payload);
    client_.publish(topic, payload, true);
}

void TurntableNode::onMessage(const QString &topic, const QByteArray &payload, bool retained)
{
    if (retained) {
        qCDebug(nodeLog, "kept message on %s is not a command", qUtf8Printable(topic));
        return;
    }
    const TurntableTopics::Route route = topics_.route(topic);
    if (route.kind == TurntableTopics::Route::Kind::None)
        return;
    if (route.kind == TurntableTopics::Route::Kind::Turnout) {
        // A broker without MQTT 5 hands the bridge its own turnout states
        // back; they are news to nobody.
        if (client_.hearsOwnPublications() && published_.value(topic) == payload)
            return;
        // What the turnout says on the broker now.
        published_.insert(topic, payload);
    }
    const BridgeCommands::Reading reading = route.kind == TurntableTopics::Route::Kind::Native
        ? BridgeCommands::native(route.name, payload)
        : BridgeCommands::turnout(route.name, payload);
    const std::optional<QString> turnout
        = route.kind == TurntableTopics::Route::Kind::Turnout ? std::optional<QString>(route.name) : std::nullopt;
    if (!reading.command) {
        if (!reading.error.isEmpty())
            refuse(topic, payload, reading.error);
        if (turnout)
            publishTurnoutTruth(*turnout, true);
        return;
    }
    take(topic, payload, *reading.command, turnout);
}

void TurntableNode::take(const QString &topic, const QByteArray &payload, const BridgeCommand &command,
                         const std::optional<QString> &turnout)
{
    const std::optional<QString> refusal = link_.submit(command);
    if (refusal)
        refuse(topic, payload, *refusal);
    if (!turnout)
        return;
    // A refused turnout shows the truth again, and the stop turnout is a
    // push button that springs back.
    if (refusal || *turnout == QLatin1String("stop"))
        publishTurnoutTruth(*turnout, true);
}

void TurntableNode::refuse(const QString &topic, const QByteArray &payload, const QString &error)
{
    qCInfo(nodeLog, "refused %s: %s", qUtf8Printable(topic), qUtf8Printable(error));
    QJsonObject object;
    object.insert(QLatin1String("topic"), topic);
    object.insert(QLatin1String("payload"), QString::fromUtf8(payload.left(EchoedPayload)));
    object.insert(QLatin1String("error"), error);
    if (client_.isConnected())
        client_.publish(topics_.error(), QJsonDocument(object).toJson(QJsonDocument::Compact), false);
}
