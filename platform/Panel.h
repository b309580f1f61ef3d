#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle, optionally with rounded corners and a black border:
// the bars and panels the windows are built on.
class Panel : public QWidget
{
    Q_OBJECT
public:
    Panel(const QColor &fill, int cornerSize, QWidget *parent = nullptr);

    QColor fill() const { return fill_; }
    void setBorder(bool border)
    {
        border_ = border;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_;
    int cornerSize_ = 0;
    bool border_ = false;
};
