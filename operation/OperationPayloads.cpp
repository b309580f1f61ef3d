#include "OperationPayloads.h"

#include "PositionText.h"

namespace OperationPayloads {

std::array<int, 3> turnTo(int direction, int target)
{
    return {direction, target, 0};
}

std::array<int, 2> relay(const QString &relayText)
{
    const double v = PositionText::value(relayText);
    if (v > 0.0)
        return {1, PositionText::toInt(v)};
    return {0, 1};
}

int polarity(bool fieldIsRed)
{
    return polarityTo(!fieldIsRed);
}

int polarityTo(bool reversed)
{
    return reversed ? 1 : 0;
}

} // namespace OperationPayloads
