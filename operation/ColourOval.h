#pragma once

#include <QColor>
#include <QWidget>

// A small filled oval with a black border, used as an indicator light.
class ColourOval : public QWidget
{
    Q_OBJECT
public:
    explicit ColourOval(const QColor &fill, QWidget *parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_;
};
