#include "WindowMain.h"

WindowMain::WindowMain(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Railvox Turntable Control"));
    setFixedSize(320, 598);
}
