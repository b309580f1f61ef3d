#pragma once

#include <link/DatagramReceiver.h>
#include <platform/QtSerialPortService.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

// The tool's side of the line, reduced to what a test needs: a real serial
// port, datagrams framed as the tool frames them, and everything that comes
// back decoded with the tool's receiver.
class SerialProbe : public QObject
{
    Q_OBJECT
public:
    explicit SerialProbe(QObject *parent = nullptr);

    bool open(const QString &devicePath);
    void close() { port_.close(); }
    void send(int code, const QList<int> &payload = {});
    void sendBytes(const QByteArray &bytes) { port_.write(bytes); }

    // Each datagram received, as "10 [1, 47]".
    QStringList datagrams() const { return datagrams_; }
    QByteArray raw() const { return raw_; }
    void clear();

private:
    void readPort();

    QtSerialPortService port_;
    DatagramReceiver receiver_;
    QStringList datagrams_;
    QByteArray raw_;
};
