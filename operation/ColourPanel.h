#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle, optionally with rounded corners, that other controls
// sit on. Its fill colour can be read back, as the disc uses it.
class ColourPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ColourPanel(const QColor &fill, int cornerSize = 0, QWidget *parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_;
    int cornerSize_ = 0;
};
