#pragma once

#include <QPixmap>
#include <QString>

// The pictures of resources/pictures by their file names, built into the
// program as pixels (PicturePixels.h); each becomes a pixmap on first use
// and is kept for the rest of the run. A missing picture gives a null pixmap.
namespace Pictures {
const QPixmap &get(const QString &fileName);

// For a screen with devicePixelRatio screen pixels per logical one: above 1
// the picture's twice-as-large form ("name@2x.png") when there is one, which
// draws at the same logical size with more detail.
const QPixmap &get(const QString &fileName, qreal devicePixelRatio);
} // namespace Pictures
