#pragma once

#include <QPalette>

class QWidget;

// The light colours the windows were designed on: black text, white fields,
// light buttons and window ground. The panels are painted in fixed greys, so
// a desktop theme's text colours must not reach the controls on them. Only
// these roles are fixed; selection, link and tool tip colours, the style and
// every dialog keep the desktop's look.
namespace DesignPalette {

QPalette palette();

// For a design window: its controls inherit the palette, also when the
// desktop's palette changes while the window is open.
void apply(QWidget *window);

} // namespace DesignPalette
