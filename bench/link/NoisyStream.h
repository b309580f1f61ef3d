#pragma once

#include <QByteArray>

// A long receive stream as a bad line might deliver it: valid datagrams of
// every length mixed with wrong checksums, cut-off datagrams, bytes out of
// range and noise between datagrams. Every fault leaves the receiver waiting
// for a start byte again, so the number of datagrams that must come through
// is known exactly.
struct NoisyStream
{
    QByteArray bytes;
    int validDatagrams = 0;

    static NoisyStream build(qsizetype minimumSize, unsigned seed);
};
