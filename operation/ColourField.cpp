#include "ColourField.h"

ColourField::ColourField(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
{
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    // A text wider than the field shows its beginning, not its end.
    connect(this, &QLineEdit::textChanged, this, [this] { setCursorPosition(0); });
    setCursorPosition(0);
    setBackground(background_);
}

void ColourField::setBackground(const QColor &colour)
{
    background_ = colour;
    QPalette colours = palette();
    // Styles paint read-only fields from either role; set both.
    colours.setColor(QPalette::Base, colour);
    colours.setColor(QPalette::Window, colour);
    setPalette(colours);
}

void ColourField::setTextColour(const QColor &colour)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
}
