#pragma once

#include <QString>
#include <QStringList>

// The topic names of one turntable: its own under ROOT/ID/, and its
// turnouts and sensors under CHANNELtrack/ for layout software.
class TurntableTopics
{
public:
    TurntableTopics(const QString &root, const QString &channel, const QString &id);

    // A turntable ID: [a-z0-9_-]{1,32}.
    static bool isValidId(const QString &id);
    // The root of the bridge's own topics: topic levels joined by '/', none
    // empty, without wildcards, not one of the broker's own ('$...').
    static bool isValidRoot(const QString &root);
    // Every turntable's status under root, and the ID a status topic
    // names (empty for any other topic).
    static QString allStatuses(const QString &root) { return root + QStringLiteral("/+/status"); }
    static QString idOfStatus(const QString &root, const QString &topic);

    // ROOT/ID/: where the turntable's own topics begin.
    QString base() const { return base_; }

    QString status() const { return base_ + QStringLiteral("status"); }
    QString state() const { return base_ + QStringLiteral("state"); }
    QString error() const { return base_ + QStringLiteral("error"); }
    // word: what follows set/, such as "position" or "half-turn".
    QString command(const QString &word) const { return setPrefix_ + word; }
    // name: a position 1..48 (no leading zero), "stop" or "emergency".
    QString turnout(const QString &name) const;
    QString turnout(int position) const { return turnout(QString::number(position)); }
    // name: a position, "moving", "emergency" or "online".
    QString sensor(const QString &name) const;
    QString sensor(int position) const { return sensor(QString::number(position)); }

    // What rvc-mqtt listens to: its command topics and its turnouts.
    QStringList subscriptions() const;

    // Which command a topic carries.
    struct Route
    {
        enum class Kind { None, Native, Turnout };
        Kind kind = Kind::None;
        // The word after set/, or the turnout's name after "ID-".
        QString name;
    };
    Route route(const QString &topic) const;

private:
    QString base_;
    QString setPrefix_;
    QString turnoutPrefix_;
    QString sensorPrefix_;
};
