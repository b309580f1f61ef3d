/*
 * Collects a session's bytes in partial_. After each take it cuts every complete, valid datagram
 * off the front into whole_, counting their bytes in wholeBytes_ so held() needs no sum. next
 * hands the datagrams out oldest first.
 */
#include "SessionRelay.h"

#include <link/Protocol.h>

#include <optional>

namespace {
constexpr unsigned char StartByte = Protocol::StartByte;

bool inRange(unsigned char byte)
{
    return byte <= Protocol::MaxDataValue;
}
} // namespace

bool SessionRelay::take(QByteArrayView bytes)
{
    if (held() + bytes.size() > MaxHeld)
        return false;
    partial_.append(bytes);
    cut();
    return true;
}

std::optional<QByteArray> SessionRelay::next()
{
    if (whole_.isEmpty())
        return std::nullopt;
    QByteArray datagram = whole_.takeFirst();
    wholeBytes_ -= datagram.size();
    return datagram;
}

void SessionRelay::clear()
{
    whole_.clear();
    wholeBytes_ = 0;
    partial_.clear();
}

void SessionRelay::cut()
{
    for (;;) {
        // Bytes before the first start byte are dropped; with no start byte everything goes.
        const qsizetype start = partial_.indexOf(static_cast<char>(StartByte));
        if (start < 0) {
            partial_.clear();
            return;
        }
        partial_.remove(0, start);
        if (partial_.size() < 3)
            return;
        const auto byteAt = [this](qsizetype i) { return static_cast<unsigned char>(partial_.at(i)); };
        const int length = byteAt(2);
        // This start byte opened no datagram: only it is dropped, and the search resumes after it.
        if (!inRange(byteAt(1)) || length > Protocol::MaxPayload) {
            partial_.remove(0, 1);
            continue;
        }
        // Start, one byte, length, payload, checksum: e.g. length 2 gives 6 bytes.
        const qsizetype size = 4 + length;
        if (partial_.size() < size)
            return;
        // The checksum is the XOR of every byte before it, start byte included, kept to seven
        // bits; every byte between must also be in range.
        unsigned char sum = StartByte;
        bool fits = true;
        for (qsizetype i = 1; i < size - 1; ++i) {
            fits = fits && inRange(byteAt(i));
            sum ^= byteAt(i);
        }
        if (!fits || (sum & 0x7F) != byteAt(size - 1)) {
            partial_.remove(0, 1);
            continue;
        }
        whole_.append(partial_.left(size));
        wholeBytes_ += size;
        partial_.remove(0, size);
    }
}
