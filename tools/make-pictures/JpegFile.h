#pragma once

#include <QImage>
#include <QString>

// Writes a JPEG with every colour channel at full resolution. Qt's writer
// halves the colour resolution, which at 18 by 12 pixels smears the red of
// a flag into its white and black stripes.
bool writeFullColourJpeg(const QImage &image, const QString &path, int quality);
