// The yardstick of the bridge's memory under Wine or qemu: a Qt program that
// does nothing but run its event loop, built with the same toolchain. It holds
// what every Qt program holds there (Wine's own libraries and font tables, or
// the emulator and its translated code, and Qt Core), so the bridge's own
// share is the difference.
// Says "ready" once its loop runs, and runs until it is ended.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}
