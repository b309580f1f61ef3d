#pragma once

#include "CtlCommand.h"
#include "CtlOptions.h"

#include <client/TurnRules.h>

// turn and half-turn: asks where the bridge stands, as the operation window
// does when it opens, then sends the turn; with --wait follows the reports
// until the bridge stands.
class TurnCommand : public CtlCommand
{
public:
    explicit TurnCommand(const CtlOptions &options)
        : options_(options)
    { }

    void run(Conversation &conversation) override;

private:
    void turnTo(Conversation &conversation, const TurnRules::Turn &turn);
    bool followed(Conversation &conversation, int target);

    const CtlOptions &options_;
};
