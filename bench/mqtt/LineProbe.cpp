/*
 * Turns each hex line the simulator logs into a datagram signal, and every line of one write
 * carries the same clock reading.
 */
#include "LineProbe.h"

#include "LatencySamples.h"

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
    // "C1 05 03 01 02 00 44": start byte, code, length, payload, checksum.
    for (const QByteArray &line : QByteArray(data, size).split('\n')) {
        const QByteArray bytes = QByteArray::fromHex(line);
        // Lines that decode to fewer than two bytes are skipped, blank ones included.
        if (bytes.size() > 1)
            emit datagram(bytes, now);
    }
    return size;
}
