#include "ColourPanel.h"

#include <QPainter>

ColourPanel::ColourPanel(const QColor &fill, int cornerSize, QWidget *parent)
    : QWidget(parent)
    , fill_(fill)
    , cornerSize_(cornerSize)
{ }

void ColourPanel::setFill(const QColor &fill)
{
    if (fill_ == fill)
        return;
    fill_ = fill;
    update();
}

void ColourPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    // The corner size is the diameter of the rounding.
    const qreal radius = cornerSize_ / 2.0;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
}
