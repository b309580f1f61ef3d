#pragma once

#include <QImage>

// The language flags of the main window, 18 by 12 pixels, full colour; at
// scale 2 the same flag with twice the pixels each way, for scaled screens.
namespace Flags {
inline constexpr int Width = 18;
inline constexpr int Height = 12;

QImage dutch(int scale = 1);
QImage german(int scale = 1);
QImage english(int scale = 1);
QImage french(int scale = 1);
} // namespace Flags
