/*
 * Starts the bridge: parses the command line, sets up the log file, the simulator offer and signal
 * handling, then runs one node per configured turntable until all have stopped. Each setup failure
 * prints one line to stderr and exits with its own status before the event loop runs.
 */
#include "BridgeCommandLine.h"
#include "LogFile.h"
#include "SimulatorOffer.h"
#include "TurntableNode.h"

#include <client/ExitStatus.h>
#include <platform/QuitOnSignal.h>
#include <platform/RunningMark.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
Q_LOGGING_CATEGORY(startLog, "rvc.mqtt", QtInfoMsg)
}

int main(int argc, char *argv[])
{
    const RunningMark runningMark;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rvc-mqtt"));

    const BridgeCommandLine::Result command = BridgeCommandLine::parse(QCoreApplication::arguments());
    if (command.outcome == BridgeCommandLine::Outcome::Help) {
        // Help goes to stdout and exits with Ok, while a parse error goes to stderr as a usage
        // error.
        std::fputs(command.text.toUtf8().constData(), stdout);
        return ExitStatus::Ok;
    }
    if (command.outcome == BridgeCommandLine::Outcome::Error) {
        std::fprintf(stderr, "rvc-mqtt: %s\n", command.text.toUtf8().constData());
        return ExitStatus::Usage;
    }
    QString error;
    if (!command.options.logFile.isEmpty() && !LogFile::start(command.options.logFile, &error)) {
        std::fprintf(stderr, "rvc-mqtt: %s\n", error.toUtf8().constData());
        return ExitStatus::Usage;
    }
    // Warnings from parsing are logged only after the log file is set up.
    for (const QString &warning : command.warnings)
        qCWarning(startLog, "%s", qUtf8Printable(warning));

    // The port RVC-simulator, to try the bridge without an RVC.
    SimulatorOffer simulator;
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "rvc-mqtt: %s\n", error.toUtf8().constData());
        return ExitStatus::Usage;
    }

    QuitOnSignal unixSignals;
    if (!unixSignals.install(&error, QuitOnSignal::Action::Signal)) {
        std::fprintf(stderr, "rvc-mqtt: %s\n", error.toUtf8().constData());
        return ExitStatus::PortFailed;
    }

    std::vector<std::unique_ptr<TurntableNode>> nodes;
    for (const BridgeOptions::Turntable &turntable : command.options.turntables) {
        nodes.push_back(std::make_unique<TurntableNode>(command.options, turntable));
        // A node that cannot start ends the program at once. The nodes made so far are destroyed
        // with the vector on return.
        if (!nodes.back()->start(&error)) {
            std::fprintf(stderr, "rvc-mqtt: %s\n", error.toUtf8().constData());
            return ExitStatus::Usage;
        }
    }

    // The first signal says goodbye everywhere and ends once all have
    // done so; a second one does not wait any more.
    int running = static_cast<int>(nodes.size());
    bool ending = false;
    // These lambdas capture main's locals by reference, which stay alive because exec runs inside
    // main.
    QObject::connect(&unixSignals, &QuitOnSignal::received, &app, [&] {
        if (ending) {
            QCoreApplication::exit(ExitStatus::Ok);
            return;
        }
        ending = true;
        for (const auto &node : nodes)
            node->shutdown();
    });
    for (const auto &node : nodes) {
        // running drops by one at each node's stopped(), and the last one ends the loop with Ok.
        QObject::connect(node.get(), &TurntableNode::stopped, &app, [&running] {
            if (--running == 0)
                QCoreApplication::exit(ExitStatus::Ok);
        });
    }
    return QCoreApplication::exec();
}
