#pragma once

#include <QImage>
#include <QSize>

class QPainter;

// The ring around the turntable, rasterised once into a transparent layer
// the size of the drawing surface and kept while the surface keeps its size
// and device pixel ratio. Stroking the wide anti-aliased oval is the dearest
// step of a paint and its result never changes; laid over the bridge, the
// layer gives the very pixels that stroking the ring there gives. Where it
// could not (a painter that scales or turns, a fractional pixel ratio) the
// ring is stroked as before.
class DiscRing
{
public:
    // Draws the ring onto g, whose surface is size big.
    void draw(QPainter &g, QSize size);

    // The ring itself, as the design gives it.
    static void stroke(QPainter &p);

private:
    const QImage &layer(QSize size, qreal devicePixelRatio);

    QImage layer_;
    QSize size_;
    qreal devicePixelRatio_ = 0.0;
};
