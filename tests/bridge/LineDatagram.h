#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

// One datagram as the line carries it, framed and read by the test's own
// hand, so that the test does not share the program's reading of the line:
// 0xC1, code, length 0..8, payload, and the low seven bits of the XOR of
// everything before as the check.
struct LineDatagram
{
    int code = 0;
    QList<int> payload;

    int at(qsizetype index) const { return payload.value(index, -1); }
    QByteArray bytes() const;
    // "5 [1,13,0]".
    QString text() const;

    friend bool operator==(const LineDatagram &, const LineDatagram &) = default;
};

// Bytes in any pieces, datagrams out. A start byte in the middle of a
// datagram begins a new one, and one whose check does not fit is dropped,
// as the RVC itself reads its line.
class LineParser
{
public:
    using Sink = std::function<void(const LineDatagram &)>;

    void feed(QByteArrayView bytes, const Sink &sink);
    void reset() { state_ = State::Start; }

private:
    enum class State { Start, Code, Length, Payload, Check };

    State state_ = State::Start;
    LineDatagram current_;
    int length_ = 0;
    int sum_ = 0;
};

// "C1 05 03 01 0D 00 CA".
QString hexText(QByteArrayView bytes);
