#pragma once

#include <QImage>

// The language flags of the main window, 18 by 12 pixels, full colour.
namespace Flags {
inline constexpr int Width = 18;
inline constexpr int Height = 12;

QImage dutch();
QImage german();
QImage english();
QImage french();
} // namespace Flags
