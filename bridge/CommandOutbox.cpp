/*
 * Keeps at most one waiting entry of each command kind, with turns and half turns counting as one
 * kind. Commands leave one at a time: take hands out the oldest waiting entry only when no earlier
 * one still awaits its answer.
 */
#include "CommandOutbox.h"

#include <algorithm>

namespace {
bool turnLike(BridgeCommand::Kind kind)
{
    return kind == BridgeCommand::Kind::Turn || kind == BridgeCommand::Kind::HalfTurn;
}

CommandEnding cancelled(quint64 ticket, const QString &reason)
{
    return {ticket, CommandEnding::Outcome::Cancelled, reason};
}
} // namespace

QList<CommandEnding> CommandOutbox::put(const Entry &entry)
{
    QList<CommandEnding> endings;
    const BridgeCommand &command = entry.command;
    if (command.kind == Kind::Stop) {
        // A stop removes every waiting turn and half turn, ending each as cancelled, before it is
        // queued itself or replaces a waiting stop.
        waiting_.removeIf([&endings](const Entry &waiting) {
            if (!turnLike(waiting.command.kind))
                return false;
            endings.append(
                cancelled(waiting.ticket,
                          QStringLiteral("the turn to %1 was cancelled by a stop").arg(waiting.command.position)));
            return true;
        });
    }
    // A half turn leaves as the turn it stands for, so both share a place.
    const auto sameKind = [&command](const Entry &waiting) {
        return waiting.command.kind == command.kind || (turnLike(waiting.command.kind) && turnLike(command.kind));
    };
    const auto it = std::find_if(waiting_.begin(), waiting_.end(), sameKind);
    if (it == waiting_.end()) {
        waiting_.append(entry);
        return endings;
    }
    const QString reason = turnLike(command.kind) ? QStringLiteral("the turn to %1 was replaced by the turn to %2")
                                                        .arg(it->command.position)
                                                        .arg(command.position)
                                                  : QStringLiteral("replaced by a newer command of its kind");
    endings.append(cancelled(it->ticket, reason));
    *it = entry;
    return endings;
}

QList<CommandEnding> CommandOutbox::dropAll(const QString &reason)
{
    QList<CommandEnding> endings;
    for (const Entry &waiting : std::as_const(waiting_))
        endings.append(cancelled(waiting.ticket, reason));
    // An unanswered command is not touched here; only answered clears it.
    waiting_.clear();
    return endings;
}

std::optional<CommandOutbox::Entry> CommandOutbox::take()
{
    // Example: a turn that was taken and not yet answered holds back a waiting relay until
    // answered is called.
    if (awaited_ || waiting_.isEmpty())
        return std::nullopt;
    Entry next = waiting_.takeFirst();
    // Only the kind is kept, which is all that isReleasePending needs.
    awaited_ = next.command.kind;
    return next;
}

bool CommandOutbox::isReleasePending() const
{
    if (awaited_ == Kind::Release)
        return true;
    return std::any_of(waiting_.cbegin(), waiting_.cend(),
                       [](const Entry &waiting) { return waiting.command.kind == Kind::Release; });
}

std::optional<int> CommandOutbox::waitingTurn() const
{
    for (const Entry &waiting : waiting_) {
        // The first match is the only one, since put keeps at most one turn or half turn waiting.
        if (turnLike(waiting.command.kind))
            return waiting.command.position;
    }
    return std::nullopt;
}
