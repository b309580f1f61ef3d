#include "QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int HandledSignals[] = {SIGINT, SIGTERM, SIGHUP};
}

QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{ }

QuitOnSignal::~QuitOnSignal()
{
    if (readEnd_ < 0)
        return;
    for (int number : HandledSignals)
        std::signal(number, SIG_DFL);
    delete notifier_;
    ::close(writeEnd_);
    ::close(readEnd_);
    writeEnd_ = -1;
}

bool QuitOnSignal::install(QString *error, Action onSignal)
{
    action_ = onSignal;
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error)
            *error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignal::readPipe);

    struct sigaction action
    {
    };
    action.sa_handler = &QuitOnSignal::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : HandledSignals) {
        if (::sigaction(number, &action, nullptr) != 0) {
            if (error)
                *error = QStringLiteral("sigaction: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

void QuitOnSignal::handle(int signalNumber)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(writeEnd_, &byte, 1);
    errno = saved;
}

void QuitOnSignal::readPipe()
{
    // Drained so the notifier does not fire again while the loop winds down.
    unsigned char bytes[16];
    while (::read(readEnd_, bytes, sizeof bytes) > 0) { }
    if (action_ == Action::Signal)
        emit received();
    else
        QCoreApplication::quit();
}
