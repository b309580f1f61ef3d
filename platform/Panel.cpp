#include "Panel.h"

#include <QPainter>

Panel::Panel(const QColor &fill, int cornerSize, QWidget *parent)
    : QWidget(parent)
    , fill_(fill)
    , cornerSize_(cornerSize)
{ }

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, cornerSize_ > 0);
    painter.setPen(border_ ? QPen(Qt::black, 1) : Qt::NoPen);
    painter.setBrush(fill_);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = cornerSize_ / 2.0;
    if (radius > 0)
        painter.drawRoundedRect(area, radius, radius);
    else
        painter.drawRect(area);
}
