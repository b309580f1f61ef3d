#pragma once

#include <QString>
#include <QtGlobal>

// How a command the bridge took ended: each ends exactly once. Done: it
// went to the RVC. Refused: the RVC's state forbade it when its turn came.
// Cancelled: something overtook it before it left (an emergency stop, a
// newer command of its kind, a configuration session, a lost RVC).
struct CommandEnding
{
    enum class Outcome { Done, Refused, Cancelled };

    // Given by whoever submitted the command; 0 for none.
    quint64 ticket = 0;
    Outcome outcome = Outcome::Done;
    QString reason;

    friend bool operator==(const CommandEnding &, const CommandEnding &) = default;
};
