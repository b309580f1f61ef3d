#include "TurntableTopics.h"

#include <link/Protocol.h>

TurntableTopics::TurntableTopics(const QString &root, const QString &channel, const QString &id)
    : base_(root + QLatin1Char('/') + id + QLatin1Char('/'))
    , setPrefix_(base_ + QStringLiteral("set/"))
    , turnoutPrefix_(channel + QStringLiteral("track/turnout/") + id + QLatin1Char('-'))
    , sensorPrefix_(channel + QStringLiteral("track/sensor/") + id + QLatin1Char('-'))
{ }

QString TurntableTopics::turnout(const QString &name) const
{
    return turnoutPrefix_ + name;
}

QString TurntableTopics::sensor(const QString &name) const
{
    return sensorPrefix_ + name;
}

QStringList TurntableTopics::subscriptions() const
{
    QStringList topics {setPrefix_ + QLatin1Char('+'), turnout(QStringLiteral("stop")),
                        turnout(QStringLiteral("emergency"))};
    for (int position = 1; position <= Protocol::PositionCount; ++position)
        topics.append(turnout(position));
    return topics;
}

TurntableTopics::Route TurntableTopics::route(const QString &topic) const
{
    if (topic.startsWith(setPrefix_))
        return {Route::Kind::Native, topic.mid(setPrefix_.size())};
    if (topic.startsWith(turnoutPrefix_))
        return {Route::Kind::Turnout, topic.mid(turnoutPrefix_.size())};
    return {};
}
