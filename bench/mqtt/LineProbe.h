#pragma once

#include <QByteArray>
#include <QIODevice>

// Stands in for the simulator's log file: the simulator writes one line
// per datagram it has decoded from the serial line, at the moment it has
// the last byte, so every line is a timestamped arrival on the line.
class LineProbe : public QIODevice
{
    Q_OBJECT
public:
    explicit LineProbe(QObject *parent = nullptr);

signals:
    // bytes: the whole datagram, start byte to checksum; atNs: steady-clock
    // nanoseconds.
    void datagram(const QByteArray &bytes, qint64 atNs);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;
};
