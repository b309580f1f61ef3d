/*
 * Bridges one turntable between its serial link and the broker. The constructor builds the topics,
 * the link, a client of its own and the session desk, then wires the client's and the link's
 * signals to this node. Changes on the link become retained publications, cached in published_ so
 * that only changed payloads go out. Incoming messages pass discovery, then the session desk, then
 * the turntable's routes, and become commands tracked by ticket until they end. shutdown counts
 * the link and the client down to a single stopped() signal.
 */
#include "TurntableNode.h"

#include "BridgeCommand.h"

#include <link/Protocol.h>
#include <topics/StatusWords.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(nodeLog, "rvc.mqtt", QtInfoMsg)

const QByteArray Active = QByteArrayLiteral("ACTIVE");
const QByteArray Inactive = QByteArrayLiteral("INACTIVE");
const QByteArray Offline(StatusWords::Offline);
// An error echoes the topic and payload it refuses, cut to a sensible
// length.
constexpr qsizetype EchoedPayload = 256;
constexpr qsizetype EchoedTopic = 256;

// Maps the link's availability to a status word. Starting shares the NoDevice word, though
// publishStatus never publishes while starting.
QByteArray availabilityText(TurntableLink::Availability availability)
{
    switch (availability) {
    case TurntableLink::Availability::Online:
        return StatusWords::Online;
    case TurntableLink::Availability::NoAnswer:
        return StatusWords::NoAnswer;
    case TurntableLink::Availability::NoDevice:
    case TurntableLink::Availability::Starting:
        break;
    }
    return StatusWords::NoDevice;
}

QByteArray sensorState(bool active)
{
    return active ? Active : Inactive;
}

// Each turntable gets a client id of its own, so several nodes of one program never share one at
// the broker. With client id hall and turntable tt1 the id is hall-tt1; with no client id, the
// prefix rvc-mqtt-tt1- is given instead. The last will puts Offline on the status topic. The birth
// topic is subscribed only with discovery, which is the only part that listens for it.
MqttClient::Options clientOptions(const BridgeOptions &options, const BridgeOptions::Turntable &turntable,
                                  const TurntableTopics &topics, const SessionTopics &sessionTopics)
{
    MqttClient::Options client;
    client.host = options.host;
    client.port = options.port;
    if (options.clientId.isEmpty())
        client.clientIdPrefix = QStringLiteral("rvc-mqtt-%1-").arg(turntable.id);
    else
        client.clientId = options.clientId + QLatin1Char('-') + turntable.id;
    client.username = options.username;
    client.password = options.password;
    client.caFile = options.caFile;
    client.willTopic = topics.status();
    client.willPayload = Offline;
    client.subscriptions = topics.subscriptions() + sessionTopics.bridgeSubscriptions();
    if (options.discovery)
        client.subscriptions.append(HomeAssistantConfig::birthTopic(options.discoveryPrefix));
    client.maxPayload = TurntableNode::MaxPayload;
    return client;
}
} // namespace

TurntableNode::TurntableNode(const BridgeOptions &options, const BridgeOptions::Turntable &turntable,
                             TurntableLink::PortFactory ports, QObject *parent)
    : QObject(parent)
    , topics_(options.root, options.channel, turntable.id)
    , sessionTopics_(options.root, turntable.id)
    , link_({turntable.id, turntable.port, options.timeoutMs()}, std::move(ports))
    , client_(clientOptions(options, turntable, topics_, sessionTopics_))
    , desk_(sessionTopics_, link_, client_)
{
    // Ray sensor topics are stored at index position minus one, so position 1 is at index 0, which
    // is how publishState reads them.
    for (int position = 1; position <= Protocol::PositionCount; ++position)
        raySensors_.append(topics_.sensor(position));
    if (options.discovery) {
        // Discovery publishes retained, through this node's client.
        discovery_ = std::make_unique<HomeAssistantDiscovery>(
            HomeAssistantConfig::Turntable {options.discoveryPrefix, turntable.id, options.machineTag}, topics_,
            [this](const QString &topic, const QByteArray &payload) { client_.publish(topic, payload, true); });
    }
    connect(&client_, &MqttClient::connected, this, &TurntableNode::onConnected);
    connect(&client_, &MqttClient::disconnected, this, &TurntableNode::onDisconnected);
    connect(&client_, &MqttClient::message, this, &TurntableNode::onMessage);
    connect(&client_, &MqttClient::oversized, this, &TurntableNode::onOversized);
    connect(&link_, &TurntableLink::availabilityChanged, this, &TurntableNode::publishStatus);
    connect(&link_, &TurntableLink::stateChanged, this, &TurntableNode::publishState);
    connect(&link_, &TurntableLink::problem, this, [this](const QString &message) { publishError(message); });
    connect(&link_, &TurntableLink::commandEnded, this, &TurntableNode::onCommandEnded);
    // Both the link and the client report stopping to partStopped, which is how shutdown counts
    // the two parts down.
    connect(&link_, &TurntableLink::stopped, this, &TurntableNode::partStopped);
    connect(&client_, &MqttClient::stopped, this, &TurntableNode::partStopped);
}

bool TurntableNode::start(QString *error)
{
    // The link starts only once the client has started. A client that fails to start leaves the
    // link untouched and the reason in *error.
    if (!client_.start(error))
        return false;
    link_.start();
    return true;
}

void TurntableNode::shutdown()
{
    // A shutdown already under way is not begun again.
    if (partsRunning_ > 0)
        return;
    // The link and the client must each report stopped before stopped() is emitted.
    partsRunning_ = 2;
    desk_.shutdown();
    // The online sensor goes out before the client stops, because publish drops everything once
    // the client is no longer connected.
    publish(topics_.sensor(QStringLiteral("online")), Inactive);
    client_.stop(topics_.status(), Offline);
    link_.shutdown();
}

void TurntableNode::partStopped()
{
    // Reaching zero emits stopped() once for the pair.
    if (--partsRunning_ == 0)
        emit stopped();
}

void TurntableNode::onConnected()
{
    // The broker may have lost what it kept, or kept what others wrote
    // since: everything is said again.
    published_.clear();
    // The turnout book starts over, told whether the client receives its own publications back.
    turnouts_.reset(client_.hearsOwnPublications());
    if (discovery_)
        discovery_->announce();
    // With the cache cleared, status and state go out in full, not only what changed.
    publishStatus();
    publishState();
    desk_.onConnected();
}

void TurntableNode::onDisconnected()
{
    desk_.onDisconnected();
}

void TurntableNode::publishStatus()
{
    const TurntableLink::Availability availability = link_.availability();
    // Until the first try has ended, whatever the broker holds stands.
    if (availability == TurntableLink::Availability::Starting)
        return;
    // The status word and the online sensor move together: Online gives its word and ACTIVE,
    // NoAnswer gives its word and INACTIVE.
    publish(topics_.status(), availabilityText(availability));
    publish(topics_.sensor(QStringLiteral("online")), sensorState(availability == TurntableLink::Availability::Online));
}

void TurntableNode::publishState()
{
    const TurntableState &state = link_.state();
    if (discovery_)
        discovery_->follow(state.firmware);
    // publish compares the whole state payload, so a change in any field resends it.
    publish(topics_.state(), state.toJson());
    publish(topics_.sensor(QStringLiteral("moving")), sensorState(state.moving));
    // What the RVC has not said yet is left as the broker holds it.
    if (state.emergency)
        publish(topics_.sensor(QStringLiteral("emergency")), sensorState(*state.emergency));
    // With the deck aligned at 3, sensor 3 is ACTIVE and every other one is INACTIVE. While the
    // deck is not aligned, standing is empty and all rays read INACTIVE.
    const std::optional<int> standing = state.standing();
    for (int position = 1; position <= Protocol::PositionCount; ++position)
        publish(raySensors_.at(position - 1), sensorState(standing == position));
    // Turnouts are settled again after every state change.
    settleTurnouts();
}

void TurntableNode::settleTurnouts()
{
    // Turnouts bypass the published_ cache; the book decides which of them to resend. While
    // disconnected nothing goes out and settle is not called.
    if (!client_.isConnected())
        return;
    const QList<TurnoutBook::Publication> truth = TurnoutBook::truth(link_.state(), link_.isEmergencySettling());
    for (const TurnoutBook::Publication &publication : turnouts_.settle(truth))
        client_.publish(topics_.turnout(publication.name), publication.payload, true);
}

void TurntableNode::publish(const QString &topic, const QByteArray &payload)
{
    // Nothing is queued while disconnected. onConnected clears the cache and says everything
    // again.
    if (!client_.isConnected())
        return;
    auto it = published_.find(topic);
    // An equal payload on the same topic is not sent twice. A new payload replaces the entry.
    if (it != published_.end() && *it == payload)
        return;
    published_.insert(topic, payload);
    client_.publish(topic, payload, true);
}

void TurntableNode::onMessage(const QString &topic, const QByteArray &payload, bool retained)
{
    if (retained) {
        qCDebug(nodeLog, "kept message on %s is not a command", qUtf8Printable(topic.left(EchoedTopic)));
        return;
    }
    // Discovery and the session desk see a message first, and whatever either takes goes no
    // further.
    if (discovery_ && discovery_->hears(topic, payload))
        return;
    if (desk_.take(topic, payload))
        return;
    const TurntableTopics::Route route = topics_.route(topic);
    // Topics outside the turntable's routes are dropped without an error.
    if (route.kind == TurntableTopics::Route::Kind::None)
        return;
    const bool isTurnout = route.kind == TurntableTopics::Route::Kind::Turnout;
    // A turnout payload the book does not accept is dropped here, before any reading or settling.
    if (isTurnout && !turnouts_.heard(route.name, payload))
        return;
    const BridgeCommands::Reading reading
        = isTurnout ? BridgeCommands::turnout(route.name, payload) : BridgeCommands::native(route.name, payload);
    // A reading with neither a command nor an error is ignored without a reply.
    if (reading.command)
        take(topic, payload, *reading.command);
    else if (!reading.error.isEmpty())
        refuse(topic, payload, reading.error);
    // A refused or settled turnout shows the truth again, and the stop
    // turnout is a push button that springs back.
    if (isTurnout)
        settleTurnouts();
}

void TurntableNode::onOversized(const QString &topic, qsizetype size, bool retained)
{
    // An oversized payload is refused only when it is not retained, not taken by the desk and on a
    // route of this turntable. The refusal carries no payload, since none was read. A 2000 byte
    // payload gives "a payload of 2000 bytes is not read: at most 1024".
    if (retained || desk_.takeOversized(topic, size) || topics_.route(topic).kind == TurntableTopics::Route::Kind::None)
        return;
    refuse(topic, {}, QStringLiteral("a payload of %1 bytes is not read: at most %2").arg(size).arg(MaxPayload));
}

void TurntableNode::take(const QString &topic, const QByteArray &payload, const BridgeCommand &command)
{
    // Tickets start at 1, and each command gets a new one.
    const quint64 ticket = ++lastTicket_;
    // The origin is stored before submitting so the ending can find it. If the link refuses at
    // once, the origin is removed again and the sender is answered.
    origins_.insert(ticket, {topic, payload});
    const std::optional<QString> refusal = link_.submit(command, ticket);
    if (refusal) {
        origins_.remove(ticket);
        refuse(topic, payload, *refusal);
    }
}

void TurntableNode::onCommandEnded(const CommandEnding &ending)
{
    const auto origin = origins_.constFind(ending.ticket);
    // An ending whose ticket is not stored is ignored, and so is a second ending for the same
    // ticket.
    if (origin == origins_.constEnd())
        return;
    // The origin is copied before erasing, because erase invalidates the iterator it came from.
    const Origin from = *origin;
    origins_.erase(origin);
    // Only endings other than Done reach the sender, as refusals carrying the link's reason.
    if (ending.outcome != CommandEnding::Outcome::Done)
        refuse(from.topic, from.payload, ending.reason);
}

void TurntableNode::refuse(const QString &topic, const QByteArray &payload, const QString &error)
{
    qCInfo(nodeLog, "refused %s: %s", qUtf8Printable(topic.left(EchoedTopic)), qUtf8Printable(error));
    publishError(error, topic, payload);
}

void TurntableNode::publishError(const QString &error, const std::optional<QString> &topic, const QByteArray &payload)
{
    QJsonObject object;
    // Refusals echo the topic and payload, each cut to 256; link problems carry only the error.
    if (topic) {
        object.insert(QLatin1String("topic"), topic->left(EchoedTopic));
        object.insert(QLatin1String("payload"), QString::fromUtf8(payload.left(EchoedPayload)));
    }
    object.insert(QLatin1String("error"), error);
    // Errors are not retained, and they are dropped rather than queued while disconnected.
    if (client_.isConnected())
        client_.publish(topics_.error(), QJsonDocument(object).toJson(QJsonDocument::Compact), false);
}
