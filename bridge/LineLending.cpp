/*
 * Steps the line through Own, Waiting, Lent and Returning; a call made in a phase it does not
 * apply to leaves the phase as it is, except lost, which always goes back to Own.
 */
#include "LineLending.h"

bool LineLending::promise(const SessionMessages::Holder &holder)
{
    if (phase_ != Phase::Own && phase_ != Phase::Returning)
        return false;
    phase_ = Phase::Waiting;
    holder_ = holder;
    return true;
}

void LineLending::grant()
{
    if (phase_ == Phase::Waiting)
        phase_ = Phase::Lent;
}

void LineLending::end(bool quietTimeRuns)
{
    if (phase_ == Phase::Lent || (phase_ == Phase::Waiting && quietTimeRuns))
        phase_ = Phase::Returning;
    else if (phase_ == Phase::Waiting)
        phase_ = Phase::Own;
    // The holder goes in every case, even when the phase stays.
    holder_.reset();
}

void LineLending::returned()
{
    if (phase_ == Phase::Returning)
        phase_ = Phase::Own;
}

void LineLending::lost()
{
    phase_ = Phase::Own;
    holder_.reset();
}
