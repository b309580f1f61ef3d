#pragma once

#include <QProcess>
#include <QTemporaryDir>

// A mosquitto of the test's own: MQTT on a free port of 127.0.0.1, a config
// it writes itself, nothing kept on disk. Stopping and starting it again
// keeps the port, as a broker restarted by its service does.
class BrokerProcess
{
public:
    BrokerProcess();
    ~BrokerProcess();

    // Starts mosquitto and waits until it listens; fails the calling test
    // otherwise.
    void start(int patienceMs);
    void stop();
    int port() const { return port_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

private:
    QString output();

    QTemporaryDir folder_;
    QString output_;
    QProcess process_;
    int port_ = 0;
};
