#include "DatagramReceiver.h"

#include "Protocol.h"

bool DatagramReceiver::step(int value)
{
    switch (phase_) {
    case 0:
        if (value == Protocol::StartByte) {
            checksum_ = Protocol::StartByte;
            phase_ = 1;
        }
        return false;
    case 1:
        if (value < 0 || value > Protocol::MaxDataValue) {
            phase_ = 0;
            return false;
        }
        cells_[1] = value;
        checksum_ ^= value;
        phase_ = 2;
        return false;
    case 2:
        if (value < 0 || value > Protocol::MaxPayload) {
            phase_ = 0;
            return false;
        }
        length_ = value;
        checksum_ ^= value;
        phase_ = value == 0 ? 11 : 3;
        return false;
    case 11: {
        const bool valid = (checksum_ % 128) == value;
        phase_ = 0;
        return valid;
    }
    default: {
        // Payload byte k + 1 in phase 3 + k.
        const int k = phase_ - 3;
        if (value < 0 || value > Protocol::MaxDataValue) {
            phase_ = 0;
            return false;
        }
        cells_[static_cast<size_t>(k + 2)] = value;
        checksum_ ^= value;
        phase_ = (length_ == k + 1 || phase_ == 10) ? 11 : phase_ + 1;
        return false;
    }
    }
}
