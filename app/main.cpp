#include "WindowMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RVC-Config"));
    WindowMain window;
    window.show();
    return QApplication::exec();
}
