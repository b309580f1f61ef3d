#pragma once

#include "DiscView.h"

#include <QWidget>

#include <functional>

// The 310 by 310 drawing surface of the turntable disc. It reads what to
// draw at every paint, so a repaint always shows the latest report.
class CanvasDraaiSchijf : public QWidget
{
    Q_OBJECT
public:
    using Source = std::function<DiscView()>;

    explicit CanvasDraaiSchijf(Source source, QWidget *parent = nullptr);

    void CanvasDraaiSchijf_Paint(QPainter &g);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Source source_;
};
