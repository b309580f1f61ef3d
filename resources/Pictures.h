#pragma once

#include <QPixmap>
#include <QString>

// The pictures of resources/pictures by their file names, built into the
// program as pixels (PicturePixels.h); each becomes a pixmap on first use
// and is kept for the rest of the run. A missing picture gives a null pixmap.
namespace Pictures {
const QPixmap &get(const QString &fileName);
} // namespace Pictures
