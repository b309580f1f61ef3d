#include "SessionHeartbeat.h"

#include "SessionMessages.h"

SessionHeartbeat::SessionHeartbeat(QObject *parent)
    : QObject(parent)
{
    beat_.setInterval(SessionMessages::HeartbeatMs);
    connect(&beat_, &QTimer::timeout, this, &SessionHeartbeat::beatDue);
    silence_.setSingleShot(true);
    silence_.setInterval(SessionMessages::SilenceMs);
    connect(&silence_, &QTimer::timeout, this, [this] {
        beat_.stop();
        emit silent();
    });
}

void SessionHeartbeat::start()
{
    beat_.start();
    silence_.start();
}

void SessionHeartbeat::stop()
{
    beat_.stop();
    silence_.stop();
}
