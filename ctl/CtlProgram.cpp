#include "CtlProgram.h"

#include "Console.h"
#include "Conversation.h"
#include "CtlBroker.h"
#include "SensorTestCommand.h"
#include "SettingsFetchCommand.h"
#include "SettingsLoadCommand.h"
#include "StatusCommand.h"
#include "StopCommand.h"
#include "TurnCommand.h"

#include <client/ExitStatus.h>
#include <platform/PortKinds.h>
#include <platform/QuitOnSignal.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

CtlProgram::CtlProgram(const CtlOptions &options, Console &console)
    : options_(options)
    , console_(console)
{ }

int CtlProgram::run()
{
    if (options_.command == CtlOptions::Command::Ports)
        return listPorts();
    // Talks to the broker alone: no session, no RVC.
    if (options_.command == CtlOptions::Command::EndSession)
        return CtlBroker::endSession(options_, console_);

    const std::unique_ptr<CtlCommand> command = makeCommand();
    if (const std::optional<int> status = command->prepare(console_))
        return *status;
    if (!options_.broker.isEmpty()) {
        if (const std::optional<QString> refusal = CtlBroker::install(options_, console_)) {
            console_.error(*refusal);
            return ExitStatus::Usage;
        }
    }

    Conversation conversation(options_, console_);
    // Ctrl-C ends the talk as its own end does, with the goodbye, so the RVC
    // is left as the desktop tool leaves it; before the greeting was
    // answered, or at a second Ctrl-C, the port closes at once. Where the
    // system refuses the handler, Ctrl-C ends the program as it always does.
    QuitOnSignal interruption;
    if (interruption.install(nullptr, QuitOnSignal::Action::Signal)) {
        QObject::connect(&interruption, &QuitOnSignal::received, &conversation, [this, &conversation] {
            const QString message = QStringLiteral("interrupted");
            if (!conversation.isTalking()) {
                conversation.abort(ExitStatus::Interrupted, message);
                return;
            }
            console_.error(message);
            conversation.end(ExitStatus::Interrupted);
        });
    }
    int result = ExitStatus::Ok;
    QEventLoop loop;
    QObject::connect(&conversation, &Conversation::finished, &loop, [&result, &loop](int status) {
        result = status;
        loop.quit();
    });
    // Started from inside the loop, so that even a port that fails at once
    // finishes a loop that is running.
    QTimer::singleShot(0, &conversation,
                       [&conversation, &command] { conversation.start([&] { command->run(conversation); }); });
    loop.exec();
    return result;
}

int CtlProgram::listPorts()
{
    const QList<PortEntry> ports = PortKinds::availablePorts();
    qsizetype nameWidth = 0;
    qsizetype locationWidth = 0;
    for (const PortEntry &port : ports) {
        nameWidth = std::max(nameWidth, port.name.size());
        locationWidth = std::max(locationWidth, port.systemLocation.size());
    }
    // What the system calls the device, where it says: on Windows the only
    // thing that tells one COM port from another.
    for (const PortEntry &port : ports) {
        QString line = QStringLiteral("%1  %2").arg(port.name, -static_cast<int>(nameWidth)).arg(port.systemLocation);
        if (!port.description.isEmpty())
            line = QStringLiteral("%1  %2")
                       .arg(line, -static_cast<int>(nameWidth + 2 + locationWidth))
                       .arg(port.description);
        console_.print(line);
    }
    return ExitStatus::Ok;
}

std::unique_ptr<CtlCommand> CtlProgram::makeCommand() const
{
    using Command = CtlOptions::Command;
    switch (options_.command) {
    case Command::Status:
    case Command::Version:
        return std::make_unique<StatusCommand>(options_);
    case Command::Turn:
    case Command::HalfTurn:
        return std::make_unique<TurnCommand>(options_);
    case Command::Stop:
    case Command::Emergency:
    case Command::Release:
        return std::make_unique<StopCommand>(options_);
    case Command::SettingsGet:
    case Command::SettingsSave:
        return std::make_unique<SettingsFetchCommand>(options_);
    case Command::SettingsLoad:
        return std::make_unique<SettingsLoadCommand>(options_);
    case Command::SensorTest:
    case Command::Ports:
    case Command::EndSession:
        break;
    }
    return std::make_unique<SensorTestCommand>(options_);
}
