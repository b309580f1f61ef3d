#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One thing asked of a turntable over the network, read from a topic and
// its payload. Reading never acts: a payload that does not fit is an error
// text, and the caller publishes it and does nothing else.
struct BridgeCommand
{
    enum class Kind { Turn, HalfTurn, Stop, Emergency, Release, Relay, Polarity };

    Kind kind = Kind::Stop;
    // Turn: 1..48.
    int position = 0;
    // Turn and half turn: the direction (1 right, 2 left). A turn without
    // one goes the shorter way.
    std::optional<int> direction;
    // Relay: 0 off, otherwise the position 1..48.
    int relay = 0;
    // Polarity: reversed, or normal.
    bool reversed = false;

    static BridgeCommand of(Kind kind)
    {
        BridgeCommand command;
        command.kind = kind;
        return command;
    }
    static BridgeCommand turnTo(int position, std::optional<int> direction = std::nullopt)
    {
        BridgeCommand command = of(Kind::Turn);
        command.position = position;
        command.direction = direction;
        return command;
    }

    friend bool operator==(const BridgeCommand &, const BridgeCommand &) = default;
};

namespace BridgeCommands {

struct Reading
{
    // Nothing to do when neither is set (a CLOSED on a position turnout).
    std::optional<BridgeCommand> command;
    QString error;
};

// A command topic of rvc-mqtt's own, by the word after ".../set/":
// position, half-turn, stop, emergency, release, relay, polarity.
Reading native(const QString &action, const QByteArray &payload);

// A turnout of the layout-software layer, by the part of its name after
// "ID-": 1..48 (THROWN turns there the shorter way), stop (THROWN stops),
// emergency (THROWN stops at once, CLOSED releases).
Reading turnout(const QString &name, const QByteArray &payload);

} // namespace BridgeCommands
