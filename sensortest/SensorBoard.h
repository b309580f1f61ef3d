#pragma once

#include <QString>

// Where each of the 48 sensor indicators stands and which sensor it names.
// Three rows of 16; row 0 belongs to chip U302, row 1 to U202, row 2 to U102.
namespace SensorBoard {
inline constexpr int Count = 48;
inline constexpr int PerRow = 16;

inline int row(int position)
{
    return (position - 1) / PerRow;
}
inline int column(int position)
{
    return (position - 1) % PerRow;
}

// "Sensor 316, IC U302" for position 1.
QString sensorName(int position);

// Top-left corner of the indicator oval in window coordinates.
int ovalLeft(int position);
int ovalTop(int position);

// The position just before the current one, so that turning right to it
// passes every position once: one revolution less one step.
int testTarget(int currentPosition);
} // namespace SensorBoard
