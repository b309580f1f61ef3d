#include "TurnoutBook.h"

#include <link/Protocol.h>

namespace {
const QByteArray Thrown = QByteArrayLiteral("THROWN");
const QByteArray Closed = QByteArrayLiteral("CLOSED");

// Made once: the truth is asked for at every change of the state.
const QStringList &rayNames()
{
    static const QStringList names = [] {
        QStringList all;
        for (int position = 1; position <= Protocol::PositionCount; ++position)
            all.append(QString::number(position));
        return all;
    }();
    return names;
}
} // namespace

QList<TurnoutBook::Publication> TurnoutBook::truth(const TurntableState &state, bool emergencySettling)
{
    QList<Publication> wanted;
    wanted.reserve(Protocol::PositionCount + 2);
    const std::optional<int> standing = state.standing();
    // An emergency stop ends every turn: its target is no request any more.
    const int openRay = state.target && !state.holdsEmergency() ? *state.target : 0;
    for (int position = 1; position <= Protocol::PositionCount; ++position) {
        if (position == openRay && position != standing)
            continue;
        wanted.append({rayNames().at(position - 1), position == standing ? Thrown : Closed});
    }
    wanted.append({QStringLiteral("stop"), Closed});
    if (!emergencySettling && state.emergency)
        wanted.append({QStringLiteral("emergency"), *state.emergency ? Thrown : Closed});
    return wanted;
}

void TurnoutBook::reset(bool hearsOwnPublications)
{
    hearsOwn_ = hearsOwnPublications;
    holds_.clear();
    echoes_.clear();
}

QList<TurnoutBook::Publication> TurnoutBook::settle(const QList<Publication> &truth)
{
    QList<Publication> publish;
    for (const Publication &wanted : truth) {
        const auto held = holds_.constFind(wanted.name);
        if (held != holds_.cend() && *held == wanted.payload)
            continue;
        holds_.insert(wanted.name, wanted.payload);
        if (hearsOwn_) {
            QList<QByteArray> &echoes = echoes_[wanted.name];
            echoes.append(wanted.payload);
            if (echoes.size() > EchoesKept)
                echoes.removeFirst();
        }
        publish.append(wanted);
    }
    return publish;
}

bool TurnoutBook::heard(const QString &name, const QByteArray &payload)
{
    auto echoes = echoes_.find(name);
    if (echoes != echoes_.end() && !echoes->isEmpty() && echoes->constFirst() == payload) {
        echoes->removeFirst();
        return false;
    }
    // Someone else wrote it: that is what the broker holds now, until the
    // bridge's own publications still on their way arrive there after it.
    if (echoes == echoes_.end() || echoes->isEmpty())
        holds_.insert(name, payload);
    return true;
}
