// How long the MQTT bridge adds to a command and to a report, against the
// broker's own time between two clients, and how much memory it keeps.
// Starts a mosquitto of its own on a free port of 127.0.0.1 and rvc-mqtt
// from this folder (or RVC_MQTT); the RVC is simulated in this process.
//
//   bench-mqtt [--samples N]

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
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--samples")) {
        bool ok = false;
        options.samples = arguments.at(2).toInt(&ok);
        if (!ok || options.samples < 1) {
            std::fprintf(stderr, "bench-mqtt: invalid value '%s' for --samples\n", qPrintable(arguments.at(2)));
            return 2;
        }
    } else if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench-mqtt [--samples N]\n");
        return 2;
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
