#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The turntable drawing shared by the application icon and the maker's
// mark, and the pictures built from it.
namespace Emblems {

// A turntable seen from above, filling the largest square centred in area.
void drawTurntable(QPainter &painter, const QRectF &area);

// Pictures of width by height in their own coordinates, with scale times
// the pixels each way (2 for scaled screens).
QImage icon(int width, int height, int scale = 1);

// The maker's logo: the turntable mark and the name, on a transparent ground.
QImage logo(int width, int height, const QString &fontFamily, int scale = 1);

} // namespace Emblems
