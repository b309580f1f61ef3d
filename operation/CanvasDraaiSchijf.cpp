#include "CanvasDraaiSchijf.h"

#include "DiscPainter.h"

#include <QPainter>

CanvasDraaiSchijf::CanvasDraaiSchijf(Source source, QWidget *parent)
    : QWidget(parent)
    , source_(std::move(source))
{
    setObjectName(QStringLiteral("CanvasDraaiSchijf"));
    setFixedSize(DiscPainter::CanvasSize);
    // Not opaque, although every paint covers the whole canvas: on a screen
    // scaled by a fraction the canvas edge falls inside a screen pixel, which
    // only the panel below fills whole.
}

void CanvasDraaiSchijf::CanvasDraaiSchijf_Paint(QPainter &g)
{
    DiscPainter::paint(g, size(), source_ ? source_() : DiscView {});
}

void CanvasDraaiSchijf::paintEvent(QPaintEvent *)
{
    // The update region is ignored: the view is always drawn whole.
    QPainter g(this);
    CanvasDraaiSchijf_Paint(g);
}
