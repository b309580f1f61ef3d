#include "PositionText.h"

#include <link/Protocol.h>

#include <cmath>
#include <limits>

namespace PositionText {

double value(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool isValid(double value)
{
    return value > 0.0 && value < Protocol::PositionCount + 1;
}

int toInt(double value)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (value <= lowest)
        return std::numeric_limits<int>::min();
    if (value >= highest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

int integer(const QString &text)
{
    return toInt(value(text));
}

int halfTurn(int current)
{
    constexpr int half = Protocol::PositionCount / 2;
    int target = current + half;
    if (target > Protocol::PositionCount)
        target -= Protocol::PositionCount;
    return target;
}

} // namespace PositionText
