#include "RuleCanvas.h"

#include "Colours.h"

#include <QPainter>

RuleCanvas::RuleCanvas(QWidget *parent)
    : QWidget(parent)
{ }

void RuleCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Colours::PanelGrey);
    painter.setPen(QPen(Colours::DarkBlue, 4));
    painter.drawLine(0, 0, width(), 0);
}
