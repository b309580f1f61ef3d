/*
 * Turns a turntable state into the compact JSON published on its state topic, with null for each
 * value not yet known and for no session.
 */
#include "TurntableState.h"

#include <link/Protocol.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Empty optionals become JSON null rather than being left out.
QJsonValue orNull(const std::optional<int> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
} // namespace

QByteArray TurntableState::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1String("position"), orNull(position));
    object.insert(QLatin1String("aligned"), aligned);
    object.insert(QLatin1String("moving"), moving);
    QJsonValue way(QJsonValue::Null);
    if (direction)
        way = *direction == Protocol::DirectionLeft ? QStringLiteral("left") : QStringLiteral("right");
    object.insert(QLatin1String("direction"), way);
    object.insert(QLatin1String("target"), orNull(target));
    object.insert(QLatin1String("emergency"), emergency ? QJsonValue(*emergency) : QJsonValue(QJsonValue::Null));
    // An empty firmware string counts as not yet known.
    object.insert(QLatin1String("firmware"), firmware.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(firmware));
    QJsonValue holder(QJsonValue::Null);
    if (session)
        holder = QJsonObject {{QLatin1String("host"), session->host}, {QLatin1String("program"), session->program}};
    object.insert(QLatin1String("session"), holder);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
