#pragma once

// Where sub-windows go: 4 pixels right of the 320-pixel main window, or
// right of the operation window when that is open; top-aligned.
namespace Placement {
inline constexpr int MainWidthAndGap = 324;
inline constexpr int Gap = 4;

inline int subWindowLeft(int mainLeft, bool operationOpen, int operationWidth)
{
    return operationOpen ? mainLeft + MainWidthAndGap + operationWidth + Gap : mainLeft + MainWidthAndGap;
}
} // namespace Placement
