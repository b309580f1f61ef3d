#include "HomeAssistantConfig.h"

#include <QCryptographicHash>

#include <link/Protocol.h>
#include <topics/StatusWords.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace HomeAssistantConfig {

namespace {

// Home Assistant compares what an availability template gives with
// "online" and "offline". The status says more than that: only an RVC that
// answers makes the entities available.
const QString OnlineOnly = QStringLiteral("{{ 'online' if value == 'online' else 'offline' }}");
// The emergency stop goes to the RVC whenever its port is open, answering
// or not, as on the panel and the bridge's own topic. Whether a stop holds
// is shown for exactly as long: it is the RVC's last word, which the
// bridge keeps across a lost answer, and whoever may press the stop must
// see whether one already holds, above all when the RVC has just gone
// silent. The release comes and goes with them, so the three never
// disagree; while the RVC is silent the bridge refuses it on its error
// topic, as nothing could confirm it.
const QString PortOpen = QStringLiteral("{{ 'online' if value in ('online', 'no-answer') else 'offline' }}");

// Where the bridge goes while it turns, else where it stands aligned;
// "None" leaves the select unset. The last reported position of a deck
// that may be off its ray is no choice to show: a select set to a track
// reads as the deck standing there.
const QString ShownPosition
    = QStringLiteral("{{ value_json.target or (value_json.position if value_json.aligned else None) }}");
const QString Moving = QStringLiteral("{{ 'ON' if value_json.moving else 'OFF' }}");
// Unknown until the RVC has said whether a stop holds.
const QString EmergencyHeld = QStringLiteral(
    "{% if value_json.emergency is none %}None{% elif value_json.emergency %}ON{% else %}OFF{% endif %}");
const QString Firmware = QStringLiteral("{{ value_json.firmware }}");

QJsonArray statusWords()
{
    QJsonArray words;
    for (const char *word : StatusWords::All)
        words.append(QLatin1String(word));
    return words;
}

QString deviceIdentifier(const Turntable &turntable)
{
    const QByteArray named = (turntable.machineTag + QLatin1Char('/') + turntable.id).toUtf8();
    return QStringLiteral("rvc-")
        + QString::fromLatin1(QCryptographicHash::hash(named, QCryptographicHash::Sha256).toHex().left(16));
}

QString objectId(const Turntable &turntable)
{
    static const QRegularExpression outside(QStringLiteral("[^a-zA-Z0-9_-]"));
    return QString(deviceIdentifier(turntable)).replace(outside, QStringLiteral("_"));
}

QJsonArray availability(const TurntableTopics &topics, const QString &mapping)
{
    return {QJsonObject {{QStringLiteral("t"), topics.status()}, {QStringLiteral("val_tpl"), mapping}}};
}

QJsonArray positions()
{
    QJsonArray options;
    for (int position = 1; position <= Protocol::PositionCount; ++position)
        options.append(QString::number(position));
    return options;
}

QJsonObject button(const QString &name, const QString &commandTopic, const QString &icon)
{
    return {{QStringLiteral("p"), QStringLiteral("button")},
            {QStringLiteral("name"), name},
            {QStringLiteral("cmd_t"), commandTopic},
            {QStringLiteral("ic"), icon}};
}

QJsonObject fromState(const QString &platform, const QString &name, const TurntableTopics &topics,
                      const QString &valueTemplate)
{
    return {{QStringLiteral("p"), platform},
            {QStringLiteral("name"), name},
            {QStringLiteral("stat_t"), topics.state()},
            {QStringLiteral("val_tpl"), valueTemplate}};
}

QJsonObject components(const TurntableTopics &topics, const QString &uniquePrefix)
{
    QJsonObject select = fromState(QStringLiteral("select"), QStringLiteral("Position"), topics, ShownPosition);
    select.insert(QStringLiteral("cmd_t"), topics.command(QStringLiteral("position")));
    select.insert(QStringLiteral("ops"), positions());
    select.insert(QStringLiteral("ic"), QStringLiteral("mdi:rotate-right"));

    // Half a revolution to the right, as the bridge's empty payload does;
    // "PRESS" would be refused there.
    QJsonObject halfTurn = button(QStringLiteral("Half turn"), topics.command(QStringLiteral("half-turn")),
                                  QStringLiteral("mdi:rotate-3d-variant"));
    halfTurn.insert(QStringLiteral("pl_prs"), QStringLiteral("right"));

    QJsonObject moving = fromState(QStringLiteral("binary_sensor"), QStringLiteral("Moving"), topics, Moving);
    moving.insert(QStringLiteral("dev_cla"), QStringLiteral("moving"));
    QJsonObject held
        = fromState(QStringLiteral("binary_sensor"), QStringLiteral("Emergency stop held"), topics, EmergencyHeld);
    held.insert(QStringLiteral("ic"), QStringLiteral("mdi:alert-octagon"));

    QJsonObject firmware = fromState(QStringLiteral("sensor"), QStringLiteral("Firmware"), topics, Firmware);
    firmware.insert(QStringLiteral("ent_cat"), QStringLiteral("diagnostic"));

    // Without availability of its own: it tells why the others are not
    // available.
    const QJsonObject status {
        {QStringLiteral("p"), QStringLiteral("sensor")}, {QStringLiteral("name"), QStringLiteral("Status")},
        {QStringLiteral("stat_t"), topics.status()},     {QStringLiteral("dev_cla"), QStringLiteral("enum")},
        {QStringLiteral("ops"), statusWords()},
    };

    const struct
    {
        const char *key;
        QJsonObject config;
        const QString *availableWhen;
    } entities[] = {
        {"position", select, &OnlineOnly},
        {"stop", button(QStringLiteral("Stop"), topics.command(QStringLiteral("stop")), QStringLiteral("mdi:stop")),
         &OnlineOnly},
        {"emergency",
         button(QStringLiteral("Emergency stop"), topics.command(QStringLiteral("emergency")),
                QStringLiteral("mdi:alert-octagon")),
         &PortOpen},
        {"release",
         button(QStringLiteral("Release emergency stop"), topics.command(QStringLiteral("release")),
                QStringLiteral("mdi:lock-open-variant")),
         &PortOpen},
        {"half_turn", halfTurn, &OnlineOnly},
        {"moving", moving, &OnlineOnly},
        {"emergency_held", held, &PortOpen},
        {"status", status, nullptr},
        {"firmware", firmware, &OnlineOnly},
    };
    QJsonObject all;
    for (const auto &entity : entities) {
        QJsonObject config = entity.config;
        const QString key = QString::fromLatin1(entity.key);
        config.insert(QStringLiteral("uniq_id"), uniquePrefix + key);
        if (entity.availableWhen)
            config.insert(QStringLiteral("avty"), availability(topics, *entity.availableWhen));
        all.insert(key, config);
    }
    return all;
}

} // namespace

QString birthTopic(const QString &prefix)
{
    return prefix + QStringLiteral("/status");
}

QString topic(const Turntable &turntable)
{
    return turntable.prefix + QStringLiteral("/device/") + objectId(turntable) + QStringLiteral("/config");
}

QByteArray payload(const Turntable &turntable, const TurntableTopics &topics, const QString &firmware)
{
    QJsonObject device {
        {QStringLiteral("ids"), QJsonArray {deviceIdentifier(turntable)}},
        {QStringLiteral("name"), QStringLiteral("Turntable ") + turntable.id},
        {QStringLiteral("mdl"), QStringLiteral("RVC")},
    };
    if (!firmware.isEmpty())
        device.insert(QStringLiteral("sw"), firmware);
    const QJsonObject origin {
        {QStringLiteral("name"), QStringLiteral("rvc-mqtt")},
        {QStringLiteral("sw"), QStringLiteral(RVC_MQTT_VERSION)},
    };
    const QJsonObject config {
        {QStringLiteral("dev"), device},
        {QStringLiteral("o"), origin},
        {QStringLiteral("components"), components(topics, objectId(turntable) + QLatin1Char('_'))},
    };
    return QJsonDocument(config).toJson(QJsonDocument::Compact);
}

} // namespace HomeAssistantConfig
