#include "WindowShot.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

bool WindowShot::exposed(const QWidget *window)
{
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

bool WindowShot::save(QWidget *window, const QString &path)
{
    if (!exposed(window))
        return false;
    // Pending updates would leave the display one step behind the state the
    // picture is meant to show.
    window->repaint();
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    return !shot.isNull() && shot.save(path, "PNG");
}
