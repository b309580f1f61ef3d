#include "TurntableTopics.h"

#include <link/Protocol.h>

#include <QRegularExpression>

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

bool TurntableTopics::isValidId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_-]{1,32}$"));
    return pattern.match(id).hasMatch();
}

bool TurntableTopics::isValidRoot(const QString &root)
{
    const bool wildcardOrNul
        = root.contains(QLatin1Char('+')) || root.contains(QLatin1Char('#')) || root.contains(QChar(0));
    return !root.isEmpty() && !root.startsWith(QLatin1Char('$')) && !wildcardOrNul
        && !root.split(QLatin1Char('/')).contains(QString());
}

QString TurntableTopics::idOfStatus(const QString &root, const QString &topic)
{
    const QString prefix = root + QLatin1Char('/');
    const QString suffix = QStringLiteral("/status");
    if (!topic.startsWith(prefix) || !topic.endsWith(suffix) || topic.size() <= prefix.size() + suffix.size())
        return {};
    const QString id = topic.mid(prefix.size(), topic.size() - prefix.size() - suffix.size());
    return isValidId(id) ? id : QString();
}
