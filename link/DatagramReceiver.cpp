#include "DatagramReceiver.h"

#include "Protocol.h"

bool DatagramReceiver::step(int value)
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
