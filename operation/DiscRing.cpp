#include "DiscRing.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor DeckBrown {51, 0, 0};
constexpr int RingPenWidth = 8;
constexpr QRect RingBox {77, 74, 160, 160};
// Everything the stroke can touch: half the pen and a pixel of smoothing
// around the oval.
constexpr QRect RingBounds
    = RingBox.adjusted(-RingPenWidth / 2 - 1, -RingPenWidth / 2 - 1, RingPenWidth / 2 + 1, RingPenWidth / 2 + 1);

// The raster engine blends up to this many spans, here rows, in the
// painting thread.
constexpr int BandDeviceRows = 64;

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
    // A fractional pixel ratio, like a scale or a turn, would resample the
    // layer instead of copying its pixels.
    const qreal devicePixelRatio = g.device() != nullptr ? g.device()->devicePixelRatio() : 0.0;
    if (devicePixelRatio < 1.0 || devicePixelRatio != std::round(devicePixelRatio)
        || !shiftsByWholePixels(g.worldTransform())) {
        stroke(g);
        return;
    }
    const QImage &ring = layer(size, devicePixelRatio);
    // A source-over blend of coverage-weighted colour is what stroking the
    // ring onto the surface computes per pixel, to the same rounding. The
    // blend is a plain copy of whole pixels, which the render hints would
    // only route through the slower general path.
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // In bands of at most BandDeviceRows rows: the raster engine hands a
    // blend of more rows to its worker threads, and on a surface it cannot
    // blend directly (ARGB not premultiplied) waking them costs more than
    // the blend itself.
    const int bandRows = std::max(1, int(BandDeviceRows / devicePixelRatio));
    for (int top = RingBounds.top(); top <= RingBounds.bottom(); top += bandRows) {
        const QRect band(RingBounds.left(), top, RingBounds.width(), std::min(bandRows, RingBounds.bottom() + 1 - top));
        const QRect source(band.topLeft() * devicePixelRatio, band.size() * devicePixelRatio);
        g.drawImage(QRectF(band), ring, QRectF(source));
    }
    g.restore();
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
