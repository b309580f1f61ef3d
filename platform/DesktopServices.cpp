#include "DesktopServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>

namespace {

DesktopServices *installed = nullptr;

struct WaitingMessage
{
    QPointer<QWidget> parent;
    QString text;
    QString detail;
};

int holds = 0;
QList<WaitingMessage> waiting;
bool showQueued = false;
bool showing = false;

} // namespace

DesktopServices &DesktopServices::instance()
{
    static RealDesktopServices real;
    return installed ? *installed : real;
}

void DesktopServices::install(DesktopServices *services)
{
    installed = services;
    waiting.clear();
}

void DesktopServices::showMessage(QWidget *parent, const QString &text, const QString &detail)
{
    // Behind messages that wait, so that none overtakes another.
    if (holds > 0 || !waiting.isEmpty()) {
        waiting.append({parent, text, detail});
        return;
    }
    presentMessage(parent, text, detail);
}

DesktopServices::MessageHold::MessageHold()
{
    ++holds;
}

DesktopServices::MessageHold::~MessageHold()
{
    if (--holds > 0 || waiting.isEmpty() || showQueued)
        return;
    showQueued = true;
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &DesktopServices::showWaitingMessages,
                                  Qt::QueuedConnection);
    else
        showWaitingMessages();
}

void DesktopServices::showWaitingMessages()
{
    showQueued = false;
    // One box at a time: messages that come while one shows follow it
    // rather than stacking a second modal loop inside the first.
    if (showing)
        return;
    showing = true;
    while (!waiting.isEmpty()) {
        const WaitingMessage message = waiting.takeFirst();
        instance().presentMessage(message.parent, message.text, message.detail);
    }
    showing = false;
}

void RealDesktopServices::presentMessage(QWidget *parent, const QString &text, const QString &detail)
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
