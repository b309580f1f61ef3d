#include "DesktopServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
DesktopServices *installed = nullptr;
}

DesktopServices &DesktopServices::instance()
{
    static RealDesktopServices real;
    return installed ? *installed : real;
}

void DesktopServices::install(DesktopServices *services)
{
    installed = services;
}

void RealDesktopServices::showMessage(QWidget *parent, const QString &text, const QString &detail)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    box.exec();
}

QString RealDesktopServices::chooseFileToOpen(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

void RealDesktopServices::beep()
{
    QApplication::beep();
}
