#include "Emblems.h"

#include "Painting.h"

#include <QFont>
#include <QPainter>
#include <QtMath>

namespace {

constexpr int Factor = 8;

// The bridge lies a little off the horizontal so that it reads as a
// movable part rather than a stripe across the picture.
constexpr double BridgeAngle = -30.0;

} // namespace

void Emblems::drawTurntable(QPainter &p, const QRectF &area)
{
    const double side = qMin(area.width(), area.height());
    const QPointF centre = area.center();
    const double r = side / 2.0;

    p.save();
    p.translate(centre);

    // Pit wall, then the pit floor with the circular rail the bridge runs on.
    p.setPen(QPen(QColor(70, 40, 15), r * 0.04));
    p.setBrush(QColor(139, 90, 43));
    p.drawEllipse(QPointF(0, 0), r * 0.97, r * 0.97);
    p.setPen(QPen(QColor(90, 90, 90), r * 0.03));
    p.setBrush(QColor(168, 168, 168));
    p.drawEllipse(QPointF(0, 0), r * 0.78, r * 0.78);
    p.setPen(QPen(QColor(120, 120, 120), r * 0.035));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), r * 0.70, r * 0.70);

    // The bridge: deck, two rails, the pivot in its middle.
    p.rotate(BridgeAngle);
    const double length = r * 1.56;
    const double deck = r * 0.30;
    p.setPen(QPen(QColor(30, 30, 30), r * 0.03));
    p.setBrush(QColor(75, 75, 80));
    p.drawRect(QRectF(-length / 2, -deck / 2, length, deck));
    p.setPen(QPen(QColor(225, 225, 230), r * 0.045, Qt::SolidLine, Qt::FlatCap));
    for (double y : {-deck * 0.22, deck * 0.22})
        p.drawLine(QPointF(-length / 2, y), QPointF(length / 2, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 153));
    p.drawRect(QRectF(length * 0.26, -deck * 0.75, length * 0.14, deck * 0.35));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(0, 0), r * 0.07, r * 0.07);

    p.restore();
}

QImage Emblems::icon(int width, int height, int scale)
{
    return drawSupersampled(QSize(width, height) * scale, Factor, QImage::Format_ARGB32,
                            [&](QPainter &p) { drawTurntable(p, QRectF(0, 0, width * scale, height * scale)); });
}

QImage Emblems::logo(int width, int height, const QString &fontFamily, int scale)
{
    // Text is drawn at its final size (hinted glyphs stay crisp); only the
    // mark is reduced from a larger drawing.
    QImage mark = icon(height, height, scale);
    mark.setDevicePixelRatio(scale);
    QImage image(width * scale, height * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawImage(0, 0, mark);

    QFont font(fontFamily);
    font.setPixelSize(qRound(height * 0.8));
    font.setBold(true);
    p.setFont(font);
    p.setPen(DarkBlue);
    const QRect textArea(height + 6, 0, width - height - 6, height);
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Railvox"));
    return image;
}
