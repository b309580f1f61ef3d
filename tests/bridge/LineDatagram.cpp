/*
 * Frames and reads the line's datagrams for the test. bytes() builds a frame, and text() gives a
 * readable form for the record. LineParser::feed runs a byte-by-byte state machine that keeps its
 * place between calls, so a datagram split over several pieces is still found.
 */
#include "LineDatagram.h"

#include <QStringList>

namespace {
constexpr int Start = 0xC1;
constexpr int MostPayload = 8;
} // namespace

QByteArray LineDatagram::bytes() const
{
    QByteArray out;
    out.append(static_cast<char>(Start));
    out.append(static_cast<char>(code));
    out.append(static_cast<char>(payload.size()));
    for (int value : payload)
        out.append(static_cast<char>(value));
    int sum = 0;
    // The check covers the start byte too: {3, {}} gives C1 03 00, whose XOR C2 masked to seven
    // bits ends the frame as 42.
    for (char byte : std::as_const(out))
        sum ^= static_cast<unsigned char>(byte);
    // The mask keeps the check below 0x80, so it can never be taken for a start byte.
    out.append(static_cast<char>(sum & 0x7F));
    return out;
}

QString LineDatagram::text() const
{
    QStringList values;
    for (int value : payload)
        values << QString::number(value);
    return QStringLiteral("%1 [%2]").arg(code).arg(values.join(QLatin1Char(',')));
}

void LineParser::feed(QByteArrayView bytes, const Sink &sink)
{
    for (char raw : bytes) {
        const int byte = static_cast<unsigned char>(raw);
        // A start byte restarts from any state and drops whatever was half read.
        if (byte == Start) {
            state_ = State::Code;
            current_ = {};
            sum_ = Start;
            continue;
        }
        switch (state_) {
        case State::Start:
            break;
        case State::Code:
            current_.code = byte;
            sum_ ^= byte;
            state_ = State::Length;
            break;
        case State::Length:
            // A length over MostPayload drops the frame, and the parser waits for the next start
            // byte.
            if (byte > MostPayload) {
                state_ = State::Start;
                break;
            }
            length_ = byte;
            sum_ ^= byte;
            state_ = length_ == 0 ? State::Check : State::Payload;
            break;
        case State::Payload:
            current_.payload.append(byte);
            sum_ ^= byte;
            if (current_.payload.size() == length_)
                state_ = State::Check;
            break;
        case State::Check:
            state_ = State::Start;
            // A datagram with a mismatched check is dropped without a trace.
            if (byte == (sum_ & 0x7F))
                sink(current_);
            break;
        }
    }
}

QString hexText(QByteArrayView bytes)
{
    return QString::fromLatin1(QByteArray(bytes.data(), bytes.size()).toHex(' ').toUpper());
}
