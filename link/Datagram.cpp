#include "Datagram.h"

#include "Protocol.h"

int Datagram::checksum(QByteArrayView bytes)
{
    int sum = 0;
    for (char byte : bytes)
        sum ^= static_cast<unsigned char>(byte);
    return sum % 128;
}

QByteArray Datagram::frame(int code, std::span<const int> payload)
{
    if (payload.size() > static_cast<size_t>(Protocol::MaxPayload))
        return {};
    QByteArray bytes;
    bytes.reserve(4 + static_cast<int>(payload.size()));
    bytes.append(static_cast<char>(Protocol::StartByte));
    bytes.append(static_cast<char>(code));
    bytes.append(static_cast<char>(payload.size()));
    for (int value : payload)
        bytes.append(static_cast<char>(value));
    bytes.append(static_cast<char>(checksum(bytes)));
    return bytes;
}
