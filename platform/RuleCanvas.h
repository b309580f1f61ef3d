#pragma once

#include <QWidget>

// A painted rule: the panel colour with a dark blue band of 4 pixels along
// the top edge.
class RuleCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit RuleCanvas(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
