#include "TurnCommand.h"

#include "Console.h"
#include "Conversation.h"
#include "MotorText.h"

#include <client/ExitStatus.h>
#include <client/TurnRules.h>
#include <link/Protocol.h>
#include <operation/OperationPayloads.h>

void TurnCommand::run(Conversation &conversation)
{
    Conversation &c = conversation;
    c.send({{Protocol::CmdStatusVragen}}, Protocol::CmdStatusVragen, [this, &c] {
        const SharedState &state = c.state();
        // An RVC held by an emergency stop answers a turn but never carries
        // it out; better said now than after a silent wait.
        if (state.MotorStatus == Protocol::MotorEmergency) {
            c.console().error(QStringLiteral("an emergency stop holds the bridge at position %1; "
                                             "'rvc-ctl release' lifts it")
                                  .arg(state.DraaiPositieHuidig));
            c.end(ExitStatus::CheckFailed);
            return;
        }
        const bool half = options_.command == CtlOptions::Command::HalfTurn;
        turnTo(c,
               half ? TurnRules::halfTurn(state.DraaiPositieHuidig, options_.direction)
                    : TurnRules::Turn {options_.target, options_.direction});
    });
}

void TurnCommand::turnTo(Conversation &conversation, const TurnRules::Turn &turn)
{
    Conversation &c = conversation;
    SharedState &state = c.state();
    const int target = turn.position;
    state.DraaiRichting = turn.direction;
    state.DraaiPositieDoel = target;
    const auto payload = OperationPayloads::turnTo(state.DraaiRichting, state.DraaiPositieDoel);
    if (!options_.wait) {
        c.send({{Protocol::CmdDraaiNaar, payload}}, Protocol::CmdDraaiNaar, [&c] { c.end(ExitStatus::Ok); });
        return;
    }
    c.follow([this, &c, target] { return followed(c, target); });
    c.send({{Protocol::CmdDraaiNaar, payload}}, Protocol::CmdDraaiNaar, {});
}

bool TurnCommand::followed(Conversation &conversation, int target)
{
    Conversation &c = conversation;
    const int status = c.state().MotorStatus;
    const int position = c.state().DraaiPositieHuidig;
    c.console().progress(MotorText::progress(status, position));
    switch (TurnRules::progress(status, position, target)) {
    case TurnRules::Progress::Moving:
        return false;
    case TurnRules::Progress::Arrived:
        c.console().endProgress();
        c.end(ExitStatus::Ok);
        return true;
    case TurnRules::Progress::StoppedShort:
        c.console().endProgress();
        c.console().error(QStringLiteral("the bridge stopped at position %1, not at %2").arg(position).arg(target));
        c.end(ExitStatus::CheckFailed);
        return true;
    case TurnRules::Progress::EmergencyStopped:
        c.console().endProgress();
        c.console().error(
            QStringLiteral("an emergency stop halted the bridge at position %1, not at %2").arg(position).arg(target));
        c.end(ExitStatus::CheckFailed);
        return true;
    }
    return false;
}
