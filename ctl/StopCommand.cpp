#include "StopCommand.h"

#include "Conversation.h"

#include <client/ExitStatus.h>
#include <link/Protocol.h>

#include <array>

void StopCommand::run(Conversation &conversation)
{
    Conversation &c = conversation;
    const auto done = [&c] { c.end(ExitStatus::Ok); };
    switch (options_.command) {
    case CtlOptions::Command::Emergency:
        // As the operation window sends it: at once, never behind anything.
        c.sendAtOnce(Protocol::CmdStop, {Protocol::StopEmergency}, done);
        break;
    case CtlOptions::Command::Release:
        c.send({{Protocol::CmdNoodstopOpheffen}}, Protocol::CmdNoodstopOpheffen, done);
        break;
    default: {
        static constexpr std::array<int, 1> normal {Protocol::StopNormal};
        c.send({{Protocol::CmdStop, normal}}, Protocol::CmdStop, done);
        break;
    }
    }
}
