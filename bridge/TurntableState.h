#pragma once

#include <session/SessionMessages.h>

#include <QByteArray>
#include <QString>

#include <optional>

// What the network is told about one turntable, as the RVC last reported
// it.
struct TurntableState
{
    // The last position the RVC reported: where the deck stands while
    // aligned, otherwise the last one it passed or stood at.
    std::optional<int> position;
    // The RVC says the deck stands at position, and nothing since can have
    // moved it off the ray: false while turning, while an emergency stop
    // holds, after an emergency stop caught it turning (until a turn ends
    // at a position), while the link is lost, and until a new link has
    // answered a status request.
    bool aligned = false;
    bool moving = false;
    // 1 right, 2 left, while moving.
    std::optional<int> direction;
    // Where the turn under way, or waiting to leave, goes.
    std::optional<int> target;
    // Unknown until the RVC first answered a status request; a lost link
    // keeps what it last said.
    std::optional<bool> emergency;
    // "1.0 build 0", once the RVC has said it.
    QString firmware;
    // Who holds the RVC in a configuration session: layout commands wait
    // for its end.
    std::optional<SessionMessages::Holder> session;

    // Standing still, aligned with a ray.
    std::optional<int> standing() const { return aligned ? position : std::nullopt; }
    bool holdsEmergency() const { return emergency.value_or(false); }

    // {"position": .., "aligned": .., "moving": .., "direction": ..,
    //  "target": .., "emergency": .., "firmware": ..,
    //  "session": {"host": .., "program": ..}}, nulls for what is not known
    // and for no session.
    QByteArray toJson() const;

    friend bool operator==(const TurntableState &, const TurntableState &) = default;
};
