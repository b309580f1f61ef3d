/*
 * Keeps the byte budget as a double, so fractions of a millisecond's pace carry over between
 * refills; refill never raises it past Burst.
 */
#include "LineBudget.h"

#include <algorithm>
#include <cmath>

bool LineBudget::spend(qsizetype bytes)
{
    if (bytes_ < static_cast<double>(bytes))
        return false;
    bytes_ -= static_cast<double>(bytes);
    return true;
}

int LineBudget::msUntil(qsizetype bytes) const
{
    const double missing = static_cast<double>(bytes) - bytes_;
    // E.g. 24 bytes asked with 5 held: 19 missing / 1.92 = 9.9, rounded up to 10 ms.
    return missing <= 0 ? 0 : static_cast<int>(std::ceil(missing / BytesPerMs));
}

void LineBudget::refill(int ms)
{
    bytes_ = std::min(static_cast<double>(Burst), bytes_ + ms * BytesPerMs);
}
