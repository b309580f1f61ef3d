#pragma once

#include <QFont>

// The windows' design font. Where a text must fit a fixed control on any
// screen, its size is given in pixels rather than points.
namespace Fonts {

inline QFont arialBold(int pointSize = 0)
{
    QFont font(QStringLiteral("Arial"));
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(true);
    return font;
}

inline QFont arialBoldPixels(int pixelSize)
{
    QFont font = arialBold();
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace Fonts
