#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <functional>

class QPainter;

// Small pictures look cleanest when drawn large and reduced: edges get a
// soft, even anti-aliasing instead of the stair steps of direct drawing.
QImage drawSupersampled(QSize size, int factor, QImage::Format format, const std::function<void(QPainter &)> &draw);

// The inactive look of a picture: most of the colour taken out, then moved
// halfway to white, so it reads as "switched off" next to the bright one.
QImage dimmed(const QImage &image);

// The house blue of the window decorations.
inline const QColor DarkBlue {0, 0, 153};
