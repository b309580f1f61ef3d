#include "WindowMain.h"

#include <resources/Pictures.h>

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RVC-Config"));
    QApplication::setOrganizationName(QStringLiteral("Railvox"));
    QApplication::setQuitOnLastWindowClosed(false);

    WindowMain window;
    QObject::connect(&window, &WindowMain::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    // The native window exists before the application icon is set, so the
    // icon goes to it once rather than twice; every hand-over converts and
    // copies the 256-pixel picture.
    window.winId();
    QApplication::setWindowIcon(QIcon(Pictures::get(QStringLiteral("rvc-config.png"))));
    window.show();
    return QApplication::exec();
}
