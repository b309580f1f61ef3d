#pragma once

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QWidget>

// Tests and scripted runs reach controls the way a screen reader or a user
// names them: by objectName. A window that is not open yet simply has no
// controls.
namespace ControlLookup {

template<class T = QWidget> T *child(QWidget *window, const QString &name)
{
    return window ? window->findChild<T *>(name) : nullptr;
}

template<class T = QWidget> T *child(QWidget *window, const char *name)
{
    return child<T>(window, QString::fromLatin1(name));
}

// The visible top-level window with this objectName, or nullptr.
inline QWidget *topLevel(const QString &objectName)
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets)
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    return nullptr;
}

inline void click(QWidget *window, const char *button)
{
    if (auto *push = child<QPushButton>(window, button))
        push->click();
}

} // namespace ControlLookup
