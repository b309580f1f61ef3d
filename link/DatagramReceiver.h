#pragma once

#include "Protocol.h"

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
    // valid datagram; the phase is already back at 0 then. Defined inline
    // below: it runs for every byte of the line.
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

inline bool DatagramReceiver::step(int value)
{
    switch (phase_) {
    case WaitingForStart:
        if (value == Protocol::StartByte) {
            checksum_ = Protocol::StartByte;
            phase_ = ExpectingCode;
        }
        return false;
    case ExpectingCode:
        if (value < 0 || value > Protocol::MaxDataValue) {
            phase_ = WaitingForStart;
            return false;
        }
        cells_[1] = value;
        checksum_ ^= value;
        phase_ = ExpectingLength;
        return false;
    case ExpectingLength:
        if (value < 0 || value > Protocol::MaxPayload) {
            phase_ = WaitingForStart;
            return false;
        }
        length_ = value;
        checksum_ ^= value;
        phase_ = value == 0 ? ExpectingChecksum : ExpectingFirstPayload;
        return false;
    case ExpectingChecksum: {
        const bool valid = (checksum_ % 128) == value;
        phase_ = WaitingForStart;
        return valid;
    }
    default: {
        // Payload byte k + 1 in phase 3 + k.
        const int k = phase_ - ExpectingFirstPayload;
        if (value < 0 || value > Protocol::MaxDataValue) {
            phase_ = WaitingForStart;
            return false;
        }
        cells_[static_cast<size_t>(k + 2)] = value;
        checksum_ ^= value;
        phase_ = (length_ == k + 1 || phase_ == ExpectingLastPayload) ? ExpectingChecksum : phase_ + 1;
        return false;
    }
    }
}
