#pragma once

#include <QColor>
#include <QLineEdit>

// A read-only text field whose background colour is part of what it shows
// and can be read back exactly as it was set.
class ColourField : public QLineEdit
{
    Q_OBJECT
public:
    explicit ColourField(const QString &text = {}, QWidget *parent = nullptr);

    QColor background() const { return background_; }
    void setBackground(const QColor &colour);

    QColor textColour() const { return palette().color(QPalette::Text); }
    void setTextColour(const QColor &colour);

private:
    QColor background_ = Qt::white;
};
