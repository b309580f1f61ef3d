#pragma once

#include <optional>

// The words the random test speaks of the link in, whatever the link's own
// interface looks like: the adapter (LinkUnderTest) translates them, the
// rules and the rig use nothing else.

// What the network asks of a turntable.
enum class NetworkCommand { Turn, Stop, Emergency, Release };

// How an accepted command ended, where the link tells it.
enum class CommandOutcome { Done, Refused, Cancelled };

// What the network is told, as far as the rules look at it.
struct PublishedState
{
    std::optional<int> position;
    bool aligned = false;
    bool moving = false;
    std::optional<bool> emergency;
};
