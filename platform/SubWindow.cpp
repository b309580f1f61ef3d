#include "SubWindow.h"

#include "DesignPalette.h"

#include <QCloseEvent>

SubWindow::SubWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    DesignPalette::apply(this);
}

void SubWindow::closeEvent(QCloseEvent *event)
{
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    Event_Close();
    emit closed();
    event->accept();
}
