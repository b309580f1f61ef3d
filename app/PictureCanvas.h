#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// Draws a picture from the resources at its own size at the origin, over an
// optional background fill; the picture is loaded on the first paint.
class PictureCanvas : public QWidget
{
    Q_OBJECT
public:
    PictureCanvas(const QString &pictureName, const QColor &background, QWidget *parent = nullptr);

    void setPictureName(const QString &pictureName);
    QString pictureName() const { return pictureName_; }

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString pictureName_;
    QColor background_;
};
