#include "OwnAnswerFilter.h"

#include <link/Protocol.h>

void OwnAnswerFilter::reset()
{
    owed_.clear();
    held_.clear();
    receiver_.reset();
}

QByteArray OwnAnswerFilter::pass(QByteArrayView bytes)
{
    if (owed_.isEmpty() && held_.isEmpty())
        return bytes.toByteArray();
    QByteArray out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const int value = static_cast<unsigned char>(byte);
        // Outside a datagram only a start byte begins one, as at the
        // receiving end.
        if (held_.isEmpty() && value != Protocol::StartByte) {
            out.append(byte);
            continue;
        }
        held_.append(byte);
        if (receiver_.step(value)) {
            if (!owed_.removeOne(receiver_.code()))
                out.append(held_);
            held_.clear();
        } else if (receiver_.DatagramInFase() == DatagramReceiver::WaitingForStart) {
            // Broken off: it goes on as it came, for the session to drop.
            out.append(held_);
            held_.clear();
        }
    }
    return out;
}
