#pragma once

#include <QPixmap>
#include <QString>

// Pictures from the program's resources, loaded on first use and kept for
// the rest of the run. A missing picture gives a null pixmap.
namespace Pictures {
const QPixmap &get(const QString &fileName);
} // namespace Pictures
