#pragma once

#include <link/DatagramReceiver.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The line's bytes on their way to a configuration session, less the
// answers to the commands rvc-mqtt wrote itself in between (the emergency
// stop). The RVC answers a command with a datagram of the same code and in
// order, and that is all a client has to pair answers with: an answer it
// did not ask for would stand for its own, and release its next command
// early. So for each command of its own rvc-mqtt owes the line one answer
// of that code, and the first such answer is cut out of the stream. Which
// of two equal answers is cut makes no difference to the client.
//
// Everything else passes byte for byte. Only while an answer is owed are
// the bytes of a datagram held back until it is complete.
class OwnAnswerFilter
{
public:
    void owe(int code) { owed_.append(code); }
    bool owes() const { return !owed_.isEmpty(); }
    // An owed answer that has not come never will: nothing more is cut.
    void forgive() { owed_.clear(); }
    // A new session: nothing owed, nothing held.
    void reset();

    // What of bytes goes on to the session now.
    QByteArray pass(QByteArrayView bytes);

private:
    QList<int> owed_;
    // The datagram under way while an answer is owed.
    QByteArray held_;
    DatagramReceiver receiver_;
};
