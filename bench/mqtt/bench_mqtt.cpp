// How long the MQTT bridge adds to a command and to a report, against the
// broker's own time between two clients; how long an emergency stop takes
// to the line while a configuration session floods it; and how much memory
// the bridge keeps, idle and under that flood. Starts a mosquitto of its
// own on a free port of 127.0.0.1 and rvc-mqtt from this folder (or
// RVC_MQTT); the RVC is simulated in this process.
//
//   bench-mqtt [--samples N] [--stops N] [--windows-bridge rvc-mqtt.exe]
//
// --samples: samples of each of the first three paths; --stops: emergency
// stops timed under the flood; --windows-bridge: the Windows build's bridge
// under Wine instead, its command path and memory
// (bench/mqtt/bench-mqtt-windows.sh).

#include "BridgeBench.h"

#include <platform/QuitOnSignal.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench-mqtt"));

    BridgeBench::Options options;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        const QString &name = arguments.at(i);
        if (name == QLatin1String("--windows-bridge") && i + 1 < arguments.size()) {
            options.windowsBridge = arguments.at(i + 1);
            continue;
        }
        int *count = name == QLatin1String("--samples") ? &options.samples
            : name == QLatin1String("--stops")          ? &options.stops.samples
                                                        : nullptr;
        if (!count || i + 1 >= arguments.size()) {
            std::fprintf(stderr, "usage: bench-mqtt [--samples N] [--stops N] [--windows-bridge rvc-mqtt.exe]\n");
            return 2;
        }
        bool ok = false;
        *count = arguments.at(i + 1).toInt(&ok);
        if (!ok || *count < 1) {
            std::fprintf(stderr, "bench-mqtt: invalid value '%s' for %s\n", qPrintable(arguments.at(i + 1)),
                         qPrintable(name));
            return 2;
        }
    }
    const QString fromEnvironment = qEnvironmentVariable("RVC_MQTT");
    options.bridgeProgram = fromEnvironment.isEmpty()
        ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rvc-mqtt"))
        : fromEnvironment;

    // Interrupted, the loop ends and the broker and the bridge are ended
    // with it rather than left running.
    QuitOnSignal quitOnSignal;
    QString error;
    if (!quitOnSignal.install(&error)) {
        std::fprintf(stderr, "bench-mqtt: %s\n", qPrintable(error));
        return 1;
    }

    BridgeBench bench(options);
    QObject::connect(&bench, &BridgeBench::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    bench.start();
    return QCoreApplication::exec();
}
