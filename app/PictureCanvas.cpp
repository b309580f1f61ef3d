#include "PictureCanvas.h"

#include <resources/Pictures.h>

#include <QMouseEvent>
#include <QPainter>

PictureCanvas::PictureCanvas(const QString &pictureName, const QColor &background, QWidget *parent)
    : QWidget(parent)
    , pictureName_(pictureName)
    , background_(background)
{ }

void PictureCanvas::setPictureName(const QString &pictureName)
{
    if (pictureName == pictureName_)
        return;
    pictureName_ = pictureName;
    update();
}

void PictureCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (background_.isValid())
        painter.fillRect(rect(), background_);
    const QPixmap &picture = Pictures::get(pictureName_, devicePixelRatio());
    if (!picture.isNull())
        painter.drawPixmap(0, 0, picture);
}

void PictureCanvas::mousePressEvent(QMouseEvent *event)
{
    // The press is not handled here, so no mouse tracking follows it.
    event->ignore();
    emit pressed();
}
