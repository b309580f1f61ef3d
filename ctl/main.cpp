#include "Console.h"
#include "CtlCommandLine.h"
#include "CtlProgram.h"

#include <client/ExitStatus.h>
#include <platform/RunningMark.h>
#include <sim/BuiltinSimulator.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    const RunningMark runningMark;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rvc-ctl"));

    Console console;
    const CtlCommandLine::Result command = CtlCommandLine::parse(QCoreApplication::arguments());
    if (command.outcome == CtlCommandLine::Outcome::Help) {
        std::fputs(command.text.toUtf8().constData(), stdout);
        return ExitStatus::Ok;
    }
    if (command.outcome == CtlCommandLine::Outcome::Error) {
        console.error(command.text);
        std::fputs("Try 'rvc-ctl --help' for the commands and options.\n", stderr);
        return ExitStatus::Usage;
    }

    QString problem;
    const std::unique_ptr<BuiltinSimulator> simulator = BuiltinSimulator::fromEnvironment(&problem);
    if (!simulator)
        console.error(problem);

    CtlProgram program(command.options, console);
    return program.run();
}
