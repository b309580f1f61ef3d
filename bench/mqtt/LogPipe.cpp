/*
 * Makes a FIFO in a temporary folder and reads it without blocking whenever the event loop reports
 * data. Only complete lines reach the sink, and an unfinished tail is held for the next read.
 */
#include "LogPipe.h"

#include <QIODevice>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LogPipe::LogPipe(QIODevice &sink, QObject *parent)
    : QObject(parent)
    , sink_(sink)
{ }

LogPipe::~LogPipe()
{
    // The notifier goes before its descriptor is closed, so it never watches a closed descriptor.
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

bool LogPipe::open(QString *error)
{
    if (!folder_.isValid()) {
        *error = folder_.errorString();
        return false;
    }
    path_ = folder_.filePath(QStringLiteral("line.log"));
    if (::mkfifo(path_.toLocal8Bit().constData(), 0600) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Read and write: the pipe never reads as ended while the writer has
    // yet to open it, or between two of its runs.
    fd_ = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &LogPipe::readReady);
    return true;
}

void LogPipe::readReady()
{
    char buffer[4096];
    for (;;) {
        // Drains until the non-blocking read returns 0 or fails, as it does once the pipe is
        // empty, so one activation takes everything waiting.
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        partial_.append(buffer, got);
    }
    const qsizetype end = partial_.lastIndexOf('\n');
    if (end < 0)
        return;
    // For example, a buffer holding "C1 05\nC1" writes "C1 05\n" and keeps "C1".
    sink_.write(partial_.left(end + 1));
    partial_.remove(0, end + 1);
}
