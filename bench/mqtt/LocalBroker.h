#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A mosquitto of the benchmark's own on a free port of 127.0.0.1, with a
// config written for it: nothing kept on disk, nobody else to talk to.
class LocalBroker : public QObject
{
    Q_OBJECT
public:
    explicit LocalBroker(QObject *parent = nullptr);
    ~LocalBroker() override;

    // Writes the config and starts the broker; false with why when it
    // cannot. Clients find it listening once they connect.
    bool start(QString *error);
    int port() const { return port_; }
    // Ends the broker; stopped() follows.
    void stop();

signals:
    // The broker could not start, or ended before it was asked to.
    void died(const QString &why);
    void stopped();

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
    bool stopping_ = false;
};
