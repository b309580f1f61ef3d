#pragma once

#include "BridgeCommand.h"
#include "CommandEnding.h"

#include <QList>

#include <optional>

// The commands of one turntable on their way to the RVC: those still
// waiting, and whether the one that left last is still unanswered. It never
// grows with the traffic: a new turn replaces a turn that has not left yet,
// and any other command replaces the waiting one of its kind; whatever is
// replaced or dropped comes back as its ending, so its sender hears of it.
// The emergency stop is not a command here: it drops everything waiting.
class CommandOutbox
{
public:
    using Kind = BridgeCommand::Kind;

    struct Entry
    {
        quint64 ticket = 0;
        BridgeCommand command;
    };

    // Queues a command other than the emergency stop. A normal stop drops
    // the turns that wait. Returns the endings of the commands it replaced.
    QList<CommandEnding> put(const Entry &entry);
    // Drops everything waiting, each ended as cancelled for reason.
    QList<CommandEnding> dropAll(const QString &reason);

    // The oldest waiting command, once nothing is unanswered; it is
    // unanswered from then on.
    std::optional<Entry> take();
    void answered() { awaited_.reset(); }

    bool isAwaiting() const { return awaited_.has_value(); }
    // A release waits or is unanswered: a turn may queue up behind it.
    bool isReleasePending() const;
    // The target of the turn waiting to leave.
    std::optional<int> waitingTurn() const;
    const QList<Entry> &waiting() const { return waiting_; }

private:
    QList<Entry> waiting_;
    std::optional<Kind> awaited_;
};
