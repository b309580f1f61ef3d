#include "ApplicationIdentity.h"
#include "BrokerFeature.h"
#include "WindowMain.h"

#include <platform/RunningMark.h>
#include <resources/Pictures.h>
#include <sim/BuiltinSimulator.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>

int main(int argc, char *argv[])
{
    const RunningMark runningMark;
    QApplication app(argc, argv);
    ApplicationIdentity::apply();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configure and drive the RVC turntable controller."));
    parser.addHelpOption();
    BrokerFeature::addOptions(parser);
    // Help and unknown options end the program here, as the parser says.
    parser.process(app);
    QString error;
    const std::optional<BrokerFeature::StartOptions> options = BrokerFeature::readOptions(parser, &error);
    if (!options) {
        std::fprintf(stderr, "rvc-config: %s\n", qUtf8Printable(error));
        return EXIT_FAILURE;
    }

    // Before the window, which lists the ports as it opens, and ended after it.
    const std::unique_ptr<BuiltinSimulator> simulator = BuiltinSimulator::fromEnvironment(&error);
    if (!simulator)
        std::fprintf(stderr, "rvc-config: %s\n", qUtf8Printable(error));

    WindowMain window;
    BrokerFeature::install(window, *options);
    QObject::connect(&window, &WindowMain::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    // The native window exists before the application icon is set, so the
    // icon goes to it once rather than twice; every hand-over converts and
    // copies the 256-pixel picture.
    window.winId();
    QApplication::setWindowIcon(QIcon(Pictures::get(QStringLiteral("rvc-config.png"))));
    window.show();
    return QApplication::exec();
}
