#pragma once

#include <QObject>
#include <QTimer>

// Either end's half of a granted session's liveness: it asks for an empty
// message on the end's own bytes topic whenever that end has published
// nothing for SessionMessages::HeartbeatMs, and says the other end is gone
// once nothing (bytes or heartbeat) has come from it for
// SessionMessages::SilenceMs.
class SessionHeartbeat : public QObject
{
    Q_OBJECT
public:
    explicit SessionHeartbeat(QObject *parent = nullptr);

    // The session is granted: both clocks run.
    void start();
    void stop();
    // This end published bytes: they say as much as a heartbeat.
    void sent() { beat_.start(); }
    // Bytes or a heartbeat came from the other end.
    void heard() { silence_.start(); }
    bool isRunning() const { return silence_.isActive(); }

signals:
    // Publish an empty message on this end's bytes topic.
    void beatDue();
    // The other end has been silent too long.
    void silent();

private:
    QTimer beat_;
    QTimer silence_;
};
