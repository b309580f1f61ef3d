#include "CanvasDraaiSchijf.h"

#include "DiscPainter.h"

#include <QPainter>

CanvasDraaiSchijf::CanvasDraaiSchijf(Source source, QWidget *parent)
    : QWidget(parent)
    , source_(std::move(source))
{
    setObjectName(QStringLiteral("CanvasDraaiSchijf"));
    setFixedSize(DiscPainter::CanvasSize);
    // Every paint covers the whole surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
