#pragma once

#include <QByteArrayView>

#include <array>

// Assembles incoming bytes into checksum-verified datagrams, one byte at a
// time, so a datagram may arrive in any number of pieces.
//
// Phases: 0 waits for the start byte, 1 the code, 2 the length, 3..10
// payload bytes 1..8, 11 the checksum. DatagramIN is never cleared: cells
// beyond the current payload keep what earlier datagrams put there, which
// reply processing relies on.
class DatagramReceiver
{
public:
    using Cells = std::array<int, 11>;

    // DatagramInFase values.
    enum Phase : int {
        WaitingForStart = 0,
        ExpectingCode = 1,
        ExpectingLength = 2,
        ExpectingFirstPayload = 3,
        ExpectingLastPayload = 10,
        ExpectingChecksum = 11,
    };

    // Runs one byte through the phase step. Returns true when it completed a
    // valid datagram; the phase is already back at 0 then.
    bool step(int value);

    // Forgets a half-received datagram, so the next byte must be a start
    // byte. The cells keep their values.
    void reset() { phase_ = WaitingForStart; }

    int DatagramInFase() const { return phase_; }
    const Cells &DatagramIN() const { return cells_; }
    int code() const { return cells_[1]; }
    // Payload byte k, 1..8.
    int payload(int k) const { return cells_[static_cast<size_t>(k + 1)]; }
    // Payload length of the datagram being received or last received.
    int AantalBytes() const { return length_; }

private:
    Cells cells_ {};
    int phase_ = WaitingForStart;
    int checksum_ = 0;
    int length_ = 0;
};
