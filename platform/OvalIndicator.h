#pragma once

#include <QColor>
#include <QWidget>

// A small filled oval with a thin black border, used as a link, direction
// or sensor indicator. Its fill reads back as it was set.
class OvalIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit OvalIndicator(const QColor &fill, QWidget *parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_;
};
