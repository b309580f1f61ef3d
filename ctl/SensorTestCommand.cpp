#include "SensorTestCommand.h"

#include "Console.h"
#include "Conversation.h"
#include "MotorText.h"

#include <client/ExitStatus.h>
#include <link/Protocol.h>
#include <operation/OperationPayloads.h>
#include <sensortest/SensorBoard.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void SensorTestCommand::run(Conversation &conversation)
{
    Conversation &c = conversation;
    // The sensor test window starts from where the operation window, opened
    // first, has learnt the bridge stands.
    c.send({{Protocol::CmdStatusVragen}}, Protocol::CmdStatusVragen, [this, &c] {
        if (c.state().MotorStatus == Protocol::MotorEmergency) {
            c.console().error(QStringLiteral("an emergency stop holds the bridge at position %1; "
                                             "'rvc-ctl release' lifts it")
                                  .arg(c.state().DraaiPositieHuidig));
            c.end(ExitStatus::CheckFailed);
            return;
        }
        start(c);
    });
}

void SensorTestCommand::start(Conversation &conversation)
{
    Conversation &c = conversation;
    SharedState &state = c.state();
    state.SensorTest = true;
    state.DraaiRichting = Protocol::DirectionRight;
    state.DraaiPositieDoel = SensorBoard::testTarget(state.DraaiPositieHuidig);
    target_ = state.DraaiPositieDoel;
    const auto payload = OperationPayloads::turnTo(state.DraaiRichting, state.DraaiPositieDoel);
    c.follow([this, &c] { return followed(c); });
    c.send({{Protocol::CmdDraaiNaar, payload}}, Protocol::CmdDraaiNaar, {});
}

bool SensorTestCommand::followed(Conversation &conversation)
{
    Conversation &c = conversation;
    const int status = c.state().MotorStatus;
    const int position = c.state().DraaiPositieHuidig;
    // The result is the output; the steps only help someone watching.
    if (c.console().outIsTerminal() && !options_.json)
        c.console().progress(MotorText::progress(status, position));
    if (status == Protocol::MotorStopped) {
        c.console().endProgress();
        report(c,
               position == target_ ? QString()
                                   : QStringLiteral("the bridge stopped at position %1 before the revolution "
                                                    "was complete")
                                         .arg(position));
        return true;
    }
    if (status == Protocol::MotorEmergency) {
        c.console().endProgress();
        report(c,
               QStringLiteral("an emergency stop halted the bridge at position %1 before the revolution was "
                              "complete")
                   .arg(position));
        return true;
    }
    return false;
}

void SensorTestCommand::report(Conversation &conversation, const QString &why)
{
    Conversation &c = conversation;
    QList<int> reported;
    QList<int> silent;
    for (int position = 1; position <= SensorBoard::Count; ++position)
        (c.recorder().isMarked(position) ? reported : silent).append(position);

    if (options_.json) {
        QJsonArray reportedJson;
        for (const int position : reported)
            reportedJson.append(position);
        QJsonArray silentJson;
        for (const int position : silent)
            silentJson.append(QJsonObject {{QStringLiteral("position"), position},
                                           {QStringLiteral("sensor"), SensorBoard::sensorName(position)}});
        const QJsonObject result {
            {QStringLiteral("reported"), reportedJson},
            {QStringLiteral("notReported"), silentJson},
            {QStringLiteral("revolutionComplete"), why.isEmpty()},
        };
        c.console().print(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        c.console().print(QStringLiteral("reported: %1 of %2 positions").arg(reported.size()).arg(SensorBoard::Count));
        for (const int position : silent)
            c.console().print(
                QStringLiteral("not reported: %1 (%2)").arg(position).arg(SensorBoard::sensorName(position)));
    }
    if (!why.isEmpty())
        c.console().error(why);
    const bool passed = silent.isEmpty() && why.isEmpty();
    c.end(passed ? ExitStatus::Ok : ExitStatus::CheckFailed);
}
