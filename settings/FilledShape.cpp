#include "FilledShape.h"

#include <Colours.h>

#include <QPainter>

FilledShape::FilledShape(const QColor &fill, int cornerSize, QWidget *parent)
    : QWidget(parent)
    , fill_(fill)
    , cornerSize_(cornerSize)
{ }

void FilledShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, cornerSize_ > 0);
    painter.setPen(QPen(Colours::Black, 1));
    painter.setBrush(fill_);
    if (cornerSize_ > 0) {
        // Half a pixel in, so the smoothed border lies fully inside the widget.
        const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(outline, cornerSize_ / 2.0, cornerSize_ / 2.0);
    } else {
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
