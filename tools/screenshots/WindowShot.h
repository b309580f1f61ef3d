#pragma once

#include <QString>

class QWidget;

namespace WindowShot {
// The window is on the screen and the display server shows it.
bool exposed(const QWidget *window);
// Paints the window now and saves what the display server shows of it as a
// PNG file; false when nothing could be saved.
bool save(QWidget *window, const QString &path);
} // namespace WindowShot
