#include "WindowMain.h"

#include <Pictures.h>

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RVC-Config"));
    QApplication::setOrganizationName(QStringLiteral("Railvox"));
    QApplication::setWindowIcon(QIcon(Pictures::get(QStringLiteral("rvc-config.png"))));
    QApplication::setQuitOnLastWindowClosed(false);

    WindowMain window;
    QObject::connect(&window, &WindowMain::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
