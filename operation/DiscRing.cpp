#include "DiscRing.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

const QColor DeckBrown {51, 0, 0};
constexpr int RingPenWidth = 8;
constexpr QRect RingBox {77, 74, 160, 160};

// A shift by whole pixels leaves the rasterised ring as it is; anything
// else (a scale, a turn, a fraction of a pixel) changes it.
bool shiftsByWholePixels(const QTransform &transform)
{
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx())
        && transform.dy() == std::round(transform.dy());
}

} // namespace

void DiscRing::stroke(QPainter &p)
{
    p.setPen(QPen(DeckBrown, RingPenWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(RingBox);
}

void DiscRing::draw(QPainter &g, QSize size)
{
    if (g.device() == nullptr || !shiftsByWholePixels(g.worldTransform())) {
        stroke(g);
        return;
    }
    // A source-over blend of coverage-weighted colour is what stroking the
    // ring onto the surface computes per pixel, to the same rounding.
    g.drawImage(QPointF(0.0, 0.0), layer(size, g.device()->devicePixelRatio()));
}

const QImage &DiscRing::layer(QSize size, qreal devicePixelRatio)
{
    if (size == size_ && devicePixelRatio == devicePixelRatio_ && !layer_.isNull())
        return layer_;
    layer_ = QImage(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    layer_.setDevicePixelRatio(devicePixelRatio);
    layer_.fill(Qt::transparent);
    QPainter p(&layer_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    stroke(p);
    size_ = size;
    devicePixelRatio_ = devicePixelRatio;
    return layer_;
}
