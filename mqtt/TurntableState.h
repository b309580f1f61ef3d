#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the network is told about one turntable, as the RVC last reported
// it.
struct TurntableState
{
    std::optional<int> position;
    bool moving = false;
    // 1 right, 2 left, while moving.
    std::optional<int> direction;
    // Where the turn under way, or waiting to leave, goes.
    std::optional<int> target;
    bool emergency = false;
    // "1.0 build 0", once the RVC has said it.
    QString firmware;

    // Standing still at a known position.
    std::optional<int> standing() const { return moving ? std::nullopt : position; }

    // {"position": .., "moving": .., "direction": .., "target": ..,
    //  "emergency": .., "firmware": ..}, nulls for what is not known.
    QByteArray toJson() const;

    friend bool operator==(const TurntableState &, const TurntableState &) = default;
};
