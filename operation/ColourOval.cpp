#include "ColourOval.h"

#include <QPainter>

ColourOval::ColourOval(const QColor &fill, QWidget *parent)
    : QWidget(parent)
    , fill_(fill)
{ }

void ColourOval::setFill(const QColor &fill)
{
    if (fill_ == fill)
        return;
    fill_ = fill;
    update();
}

void ColourOval::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill_);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
