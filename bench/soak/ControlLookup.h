#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

// Scripted runs reach controls the way tests do, by objectName; a window
// that is not open yet simply has no controls.
namespace ControlLookup {

template<class T = QWidget> T *child(QWidget *window, const char *name)
{
    return window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

inline void click(QWidget *window, const char *button)
{
    if (auto *push = child<QPushButton>(window, button))
        push->click();
}

} // namespace ControlLookup
