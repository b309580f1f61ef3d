#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle with a one-pixel black border, square or with rounded
// corners; the design's panels and bars. It draws only and takes no input.
class FilledShape : public QWidget
{
    Q_OBJECT
public:
    // cornerSize is the width and height of the ellipse that rounds a corner;
    // 0 gives square corners.
    FilledShape(const QColor &fill, int cornerSize, QWidget *parent = nullptr);

    QColor fill() const { return fill_; }
    int cornerSize() const { return cornerSize_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_;
    int cornerSize_ = 0;
};
