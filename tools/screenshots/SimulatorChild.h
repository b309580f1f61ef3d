#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The simulator as a child process. It has registered its virtual port once
// its first output line, the device it serves, has arrived.
class SimulatorChild : public QObject
{
    Q_OBJECT
public:
    explicit SimulatorChild(QString program, QObject *parent = nullptr);

    void start(const QStringList &arguments);
    // SIGTERM, as a user ends it; the simulator removes its port on the way out.
    void stop();
    bool ready() const { return !devicePath_.isEmpty(); }
    bool running() const { return process_.state() != QProcess::NotRunning; }

private:
    void readOutput();

    QString program_;
    QProcess process_;
    QString devicePath_;
};
