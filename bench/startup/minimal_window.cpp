// The yardstick for the start-up figures: the least a Qt Widgets program does
// to put a titled window of the main window's size on the screen.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt Widgets window"));
    window.setFixedSize(320, 598);
    window.show();
    return QApplication::exec();
}
