/*
 * Keeps one stop's phase and write count: press and lineLost put it Held with writes_ at zero,
 * written moves it to Written and counts, and overdue or confirmed end the cycle.
 */
#include "EmergencyLatch.h"

bool EmergencyLatch::press()
{
    if (phase_ == Phase::Held || (phase_ == Phase::Written && !overtaken_))
        return false;
    phase_ = Phase::Held;
    writes_ = 0;
    return true;
}

void EmergencyLatch::lineCarriedOther()
{
    if (phase_ == Phase::Written)
        overtaken_ = true;
}

void EmergencyLatch::written()
{
    phase_ = Phase::Written;
    overtaken_ = false;
    ++writes_;
}

void EmergencyLatch::lineLost()
{
    if (phase_ == Phase::Idle)
        return;
    phase_ = Phase::Held;
    writes_ = 0;
}

EmergencyLatch::Overdue EmergencyLatch::overdue()
{
    // After the first write writes_ is 1, so the first overdue writes it again; after that write
    // it is 2, and the next overdue gives up.
    if (phase_ == Phase::Written && writes_ < 2) {
        phase_ = Phase::Held;
        return Overdue::WriteAgain;
    }
    phase_ = Phase::Idle;
    return Overdue::GiveUp;
}
