/*
 * drawSupersampled paints through the callback onto a canvas factor times larger each way, with
 * the painter pre-scaled so the callback uses the final size's coordinates, then reduces it
 * smoothly. dimmed moves each pixel's colour toward its grey, then toward white, and keeps its
 * alpha.
 */
#include "Painting.h"

#include <QPainter>

QImage drawSupersampled(QSize size, int factor, QImage::Format format, const std::function<void(QPainter &)> &draw)
{
    QImage large(size * factor, format);
    large.fill(Qt::transparent);
    {
        QPainter painter(&large);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(factor, factor);
        draw(painter);
    }
    return large.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage dimmed(const QImage &image)
{
    constexpr double Desaturate = 0.65;
    constexpr double Lighten = 0.5;
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            // A pure red pixel has grey 76.2 and comes out as (197, 152, 152).
            const double grey = 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
            auto channel = [&](int value) {
                const double faded = value + (grey - value) * Desaturate;
                return qBound(0, qRound(faded + (255.0 - faded) * Lighten), 255);
            };
            line[x] = qRgba(channel(qRed(pixel)), channel(qGreen(pixel)), channel(qBlue(pixel)), qAlpha(pixel));
        }
    }
    return result;
}
