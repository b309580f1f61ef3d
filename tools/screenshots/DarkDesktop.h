#pragma once

#include <QPalette>

// The palette a dark desktop theme (GNOME's dark style) hands applications,
// for pictures on a machine without that theme's Qt plugin.
namespace DarkDesktop {
QPalette palette();
} // namespace DarkDesktop
