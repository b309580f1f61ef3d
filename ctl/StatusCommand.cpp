#include "StatusCommand.h"

#include "Console.h"
#include "Conversation.h"
#include "MotorText.h"

#include <client/ExitStatus.h>
#include <link/Protocol.h>

void StatusCommand::run(Conversation &conversation)
{
    Conversation &c = conversation;
    if (options_.command == CtlOptions::Command::Version) {
        c.send({{Protocol::CmdVersieVragen}}, Protocol::CmdVersieVragen, [&c] {
            c.console().print(c.recorder().version());
            c.end(ExitStatus::Ok);
        });
        return;
    }
    c.send({{Protocol::CmdStatusVragen}}, Protocol::CmdStatusVragen, [&c] {
        const SharedState &state = c.state();
        c.console().print(QStringLiteral("position: %1").arg(state.DraaiPositieHuidig));
        c.console().print(QStringLiteral("motor: %1").arg(MotorText::status(state.MotorStatus)));
        const bool emergency = state.MotorStatus == Protocol::MotorEmergency;
        c.console().print(
            QStringLiteral("emergency stop: %1").arg(emergency ? QStringLiteral("yes") : QStringLiteral("no")));
        c.end(ExitStatus::Ok);
    });
}
