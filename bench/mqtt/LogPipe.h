#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QIODevice;
class QSocketNotifier;

// A named pipe that a simulator in another process, such as one built into
// rvc-mqtt.exe under Wine, takes for its log file: each whole line it
// writes is handed to a sink (a LineProbe) the moment it arrives here, so
// the datagrams on that simulator's line are stamped by this process's
// clock.
class LogPipe : public QObject
{
    Q_OBJECT
public:
    explicit LogPipe(QIODevice &sink, QObject *parent = nullptr);
    ~LogPipe() override;

    // Makes the pipe and starts listening; false with why.
    bool open(QString *error);
    QString path() const { return path_; }

private:
    void readReady();

    QIODevice &sink_;
    QTemporaryDir folder_;
    QString path_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray partial_;
};
