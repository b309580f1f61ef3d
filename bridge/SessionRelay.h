#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// A configuration session's bytes on their way to the line, cut into whole
// datagrams, so that nothing of the bridge's own (an emergency stop) ever
// lands in the middle of one, and held within a bound. The RVC's receiver
// would drop a datagram with a byte out of range or a wrong checksum, so
// such bytes are dropped here too, up to the next start byte.
class SessionRelay
{
public:
    // About one second of what 19200 baud carries (ten bits a byte): a
    // session that needs more is not one the line can serve.
    static constexpr qsizetype MaxHeld = 1920;

    // Takes the session's bytes, in any pieces. False when what is held
    // would pass MaxHeld: nothing of bytes is taken then.
    bool take(QByteArrayView bytes);
    // The oldest whole datagram, if any.
    std::optional<QByteArray> next();
    bool hasWhole() const { return !whole_.isEmpty(); }
    // The size of the datagram next() gives; 0 for none.
    qsizetype nextSize() const { return whole_.isEmpty() ? 0 : whole_.constFirst().size(); }
    // A datagram has begun and not ended.
    bool hasPartial() const { return !partial_.isEmpty(); }
    void dropPartial() { partial_.clear(); }
    void clear();
    // Bytes held, whole and partial.
    qsizetype held() const { return wholeBytes_ + partial_.size(); }

private:
    // Moves every whole datagram at the front of partial_ to whole_.
    void cut();

    QList<QByteArray> whole_;
    qsizetype wholeBytes_ = 0;
    QByteArray partial_;
};
