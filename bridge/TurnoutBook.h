#pragma once

#include "TurntableState.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// What the broker holds on each turnout of one turntable, as far as the
// bridge knows, and what it must publish so that it holds the truth.
// Turnouts are named as after "ID-": "1".."48", "stop", "emergency".
//
// Layout software writes on the same topics rvc-mqtt publishes, so what
// the broker holds is whoever wrote last; its own publications are
// told apart from the others'. On a broker that hands a client its own
// publications back (MQTT 3.1.1), each of them comes back once, in order:
// the book keeps a queue of them per turnout and takes an arriving payload
// for an echo only when it is the next one expected.
class TurnoutBook
{
public:
    struct Publication
    {
        QString name;
        QByteArray payload;

        friend bool operator==(const Publication &, const Publication &) = default;
    };

    // More echoes than this still on their way means the broker dropped
    // some (an access rule, say); the oldest are forgotten.
    static constexpr qsizetype EchoesKept = 16;

    // What each turnout must say, for those rvc-mqtt speaks for now: the
    // ray where the deck stands aligned THROWN, every other ray CLOSED,
    // the stop turnout CLOSED (a push button), the emergency turnout as the
    // stop holds. Left out, so whatever the layout software wrote stands:
    // the target of a turn under way, and the emergency turnout while a
    // stop or release is on its way or the RVC has not said yet.
    static QList<Publication> truth(const TurntableState &state, bool emergencySettling);

    // A broker connection began: nothing is known of what it holds.
    void reset(bool hearsOwnPublications);
    // The publications that make the broker hold the truth, counted as
    // published.
    QList<Publication> settle(const QList<Publication> &truth);
    // A payload arrived on a turnout. Returns false when it is rvc-mqtt's
    // own coming back, which asks for nothing.
    bool heard(const QString &name, const QByteArray &payload);

    // What the broker holds on the turnout as far as is known; empty when
    // nothing is.
    QByteArray holds(const QString &name) const { return holds_.value(name); }

private:
    bool hearsOwn_ = false;
    QHash<QString, QByteArray> holds_;
    QHash<QString, QList<QByteArray>> echoes_;
};
