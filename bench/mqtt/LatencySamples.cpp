/*
 * Reads the benchmark's steady clock and picks nearest-rank percentiles from a sorted copy, so the
 * stored samples keep their arrival order.
 */
#include "LatencySamples.h"

#include <algorithm>
#include <chrono>
#include <cmath>

qint64 LatencySamples::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 LatencySamples::percentileNs(double share) const
{
    if (samples_.isEmpty())
        return 0;
    QList<qint64> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // For example, 1000 samples at 0.99 give rank 990 and index 989; the clamp turns share 0 into
    // index 0.
    const auto rank = static_cast<qsizetype>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted.at(std::clamp<qsizetype>(rank - 1, 0, sorted.size() - 1));
}
