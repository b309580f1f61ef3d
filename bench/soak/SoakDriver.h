#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class CountingSerialPort;
class WindowMain;

// Plays a user who connects, opens the operation window and, whenever the
// bridge stands, sends it back the other way, for as long as asked. Prints
// the resident memory and the reports processed at the start, once a minute
// and at the end.
class SoakDriver : public QObject
{
    Q_OBJECT
public:
    SoakDriver(WindowMain &main, CountingSerialPort &port, QString portName, qint64 durationMs,
               QObject *parent = nullptr);

    void start();

signals:
    // ok is false when the link stalled or never came up.
    void finished(bool ok);

private:
    void setUp();
    void statusChanged();
    void pressStart();
    void checkProgress();
    void report(const char *when);
    void finish(bool ok, const char *reason = nullptr);

    WindowMain &main_;
    CountingSerialPort &port_;
    QString portName_;
    qint64 durationMs_ = 0;
    QTimer setUp_;
    QTimer progress_;
    QTimer minute_;
    QElapsedTimer running_;
    qint64 startKilobytes_ = 0;
    qint64 startReports_ = 0;
    qint64 lastReports_ = 0;
    qint64 turnsStarted_ = 0;
    bool soaking_ = false;
    bool ended_ = false;
};
