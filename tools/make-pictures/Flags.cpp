#include "Flags.h"

#include "Painting.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// Stripes fall on whole pixels (4 rows or 6 columns each), so the reduction
// keeps their edges sharp; only the diagonals of the English flag blend.
constexpr int Factor = 8;
constexpr QSize Size {Flags::Width, Flags::Height};

// Drawn in the flag's own 18 by 12 coordinates, with scale times the pixels.
QImage flag(int scale, const std::function<void(QPainter &)> &draw)
{
    return drawSupersampled(Size * scale, Factor, QImage::Format_ARGB32, [&](QPainter &p) {
        p.scale(scale, scale);
        draw(p);
    });
}

QImage horizontalStripes(const std::array<QColor, 3> &colours, int scale)
{
    return flag(scale, [&](QPainter &p) {
        const double band = Flags::Height / 3.0;
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(0, i * band, Flags::Width, band), colours[static_cast<size_t>(i)]);
    });
}

} // namespace

QImage Flags::dutch(int scale)
{
    return horizontalStripes({QColor(174, 28, 40), Qt::white, QColor(33, 70, 139)}, scale);
}

QImage Flags::german(int scale)
{
    return horizontalStripes({QColor(0, 0, 0), QColor(221, 0, 0), QColor(255, 206, 0)}, scale);
}

QImage Flags::french(int scale)
{
    return flag(scale, [](QPainter &p) {
        const std::array<QColor, 3> colours {QColor(0, 35, 149), Qt::white, QColor(237, 41, 57)};
        const double band = Width / 3.0;
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(i * band, 0, band, Height), colours[static_cast<size_t>(i)]);
    });
}

QImage Flags::english(int scale)
{
    return flag(scale, [](QPainter &p) {
        const QColor blue(1, 33, 105);
        const QColor red(200, 16, 46);
        const QRectF field(0, 0, Width, Height);
        p.fillRect(field, blue);
        p.setClipRect(field);

        // At this size the diagonals can only be suggested: a white band with a
        // thin red line down its middle, under the upright cross.
        auto diagonals = [&](const QColor &colour, double width) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(-0.1 * Width, -0.1 * Height), QPointF(1.1 * Width, 1.1 * Height));
            p.drawLine(QPointF(-0.1 * Width, 1.1 * Height), QPointF(1.1 * Width, -0.1 * Height));
        };
        diagonals(Qt::white, 3.0);
        diagonals(red, 1.2);

        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(0, 4, Width, 4), Qt::white);
        p.fillRect(QRectF(7, 0, 4, Height), Qt::white);
        p.fillRect(QRectF(0, 5, Width, 2), red);
        p.fillRect(QRectF(8, 0, 2, Height), red);
    });
}
