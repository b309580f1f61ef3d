#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The peer end of a pseudo-terminal: the code under test opens
// devicePath() as its serial port, the test reads and writes here, so real
// bytes cross a real terminal device.
class PseudoTerminal : public QObject
{
    Q_OBJECT
public:
    explicit PseudoTerminal(QObject *parent = nullptr);
    ~PseudoTerminal() override;

    bool open();
    QString devicePath() const { return devicePath_; }
    void write(const QByteArray &bytes);
    // Everything received so far, and taking it out.
    QByteArray received() const { return received_; }
    QByteArray takeReceived();

signals:
    void bytesArrived();

private:
    void readMaster();

    int master_ = -1;
    // Held open so the master never sees a hang-up while the port is closed.
    int slaveKeeper_ = -1;
    QString devicePath_;
    QByteArray received_;
    QSocketNotifier *notifier_ = nullptr;
};
