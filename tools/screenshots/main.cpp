// Takes the pictures in docs/screenshots from the real windows on an X
// display (see take.sh), connected to the simulator through its virtual
// port. The simulator is taken from beside this program.
//
//   rvc-screenshots <output folder>

#include "ScreenshotTour.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RVC-Config"));
    QApplication::setOrganizationName(QStringLiteral("Railvox"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rvc-screenshots <output folder>\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.exists()) {
        std::fprintf(stderr, "rvc-screenshots: %s does not exist\n", argv[1]);
        return 2;
    }

    ScreenshotTour tour(QApplication::applicationDirPath() + QStringLiteral("/rvc-sim"), output);
    QObject::connect(&tour, &ScreenshotTour::finished, &app, [](bool ok) { QApplication::exit(ok ? 0 : 1); });
    tour.start();
    return QApplication::exec();
}
