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

QImage icon(int width, int height);

// The maker's logo: the turntable mark and the name, on a transparent ground.
QImage logo(int width, int height, const QString &fontFamily);

} // namespace Emblems
