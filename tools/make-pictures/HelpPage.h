#pragma once

#include <QImage>
#include <QString>

// The help page of the information window: what the settings window's
// buttons and thirteen settings do, in Dutch. Empty when the text does not
// fit the page, so a font change can never silently cut off a setting.
namespace HelpPage {
inline constexpr int Width = 430;
inline constexpr int Height = 540;

// scale 2 gives the same page with twice the pixels each way.
QImage render(const QString &fontFamily, int &bottom, int scale = 1);
} // namespace HelpPage
