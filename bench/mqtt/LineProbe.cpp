#include "LineProbe.h"

#include "LatencySamples.h"

#include <QByteArray>
#include <QList>

LineProbe::LineProbe(QObject *parent)
    : QIODevice(parent)
{
    open(QIODevice::WriteOnly);
}

qint64 LineProbe::readData(char *, qint64)
{
    return -1;
}

qint64 LineProbe::writeData(const char *data, qint64 size)
{
    const qint64 now = LatencySamples::nowNs();
    // "AA 05 02 01 02 2C": start byte, code, length, payload, checksum.
    for (const QByteArray &line : QByteArray(data, size).split('\n')) {
        const QList<QByteArray> bytes = line.split(' ');
        bool ok = false;
        const int code = bytes.size() > 1 ? bytes.at(1).toInt(&ok, 16) : 0;
        if (ok)
            emit datagram(code, now);
    }
    return size;
}
