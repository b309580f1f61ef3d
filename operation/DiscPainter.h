#pragma once

#include "DiscView.h"

#include <QImage>
#include <QPointF>
#include <QSize>

class QPainter;

// Draws the turntable seen from above: the grey field, the bridge picture
// turned to the current position, and the ring. The bridge picture is built
// afresh at every paint; only the ring, which never changes, is kept
// between paints (DiscRing).
class DiscPainter
{
public:
    static constexpr QSize CanvasSize {310, 310};
    static constexpr QSize BridgeSize {150, 50};
    static constexpr QPointF Centre {154.0, 155.0};

    // The whole view into g, whose surface is size big.
    static void paint(QPainter &g, QSize size, const DiscView &view);

    // The bridge picture, horizontal, cabin end at x = 0; 150 by 50 in the
    // picture's own coordinates, with as many pixels as the screen it is
    // drawn on has there, so that it is not enlarged from fewer.
    static QImage bridgePicture(bool BrugPoling, const QColor &background, qreal devicePixelRatio = 1.0);

    // Clockwise turn of the bridge in radians; position 1 is horizontal.
    static double angle(int position);

    // A canvas-sized image of the view, for off-screen use.
    static QImage render(const DiscView &view, QSize size = CanvasSize);
};
