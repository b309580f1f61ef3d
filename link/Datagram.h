#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>
#include <span>

// Framing of one datagram: start byte, code, length, payload, checksum.
class Datagram
{
public:
    // Low seven bits of the XOR of the given bytes (start byte through the
    // last payload byte).
    static int checksum(QByteArrayView bytes);

    // The datagram's bytes, or an empty array when the payload is longer
    // than eight bytes (such a command is never framed).
    static QByteArray frame(int code, std::span<const int> payload);
    static QByteArray frame(int code, std::initializer_list<int> payload = {})
    {
        return frame(code, std::span<const int>(payload.begin(), payload.size()));
    }
};
