#include "OvalIndicator.h"

#include <QPainter>

OvalIndicator::OvalIndicator(const QColor &fill, QWidget *parent)
    : QWidget(parent)
    , fill_(fill)
{
    setFixedSize(10, 10);
}

void OvalIndicator::setFill(const QColor &fill)
{
    if (fill == fill_)
        return;
    fill_ = fill;
    update();
}

void OvalIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill_);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
