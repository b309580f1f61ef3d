#include "WindowUpdate.h"

#include <platform/Colours.h>
#include <platform/DesktopServices.h>
#include <platform/Fonts.h>
#include <platform/Panel.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace { } // namespace

WindowUpdate::WindowUpdate(QWidget *parent)
    : SubWindow(parent)
{
    setObjectName(QStringLiteral("WindowUpdate"));
    setObjectName(QStringLiteral("WindowUpdate"));
    setWindowTitle(QStringLiteral("Untitled"));
    resize(448, 598);

    auto *bar = new Panel(Colours::Blue, 0, this);
    bar->setObjectName(QStringLiteral("RectBalk"));
    bar->setGeometry(2, 1, 444, 28);
    auto *panel = new Panel(Colours::PanelGrey, 16, this);
    panel->setObjectName(QStringLiteral("RoundRectangle1"));
    panel->setGeometry(2, 30, 444, 565);

    auto *label = new QLabel(QStringLiteral("Versie RVC"), this);
    label->setObjectName(QStringLiteral("LblVersieRVC"));
    label->setFont(Fonts::arialBold());
    label->setGeometry(14, 52, 156, 22);

    auto *version = new QLineEdit(this);
    version->setObjectName(QStringLiteral("TextFVersieRVC"));
    version->setReadOnly(true);
    version->setFont(Fonts::arialBold());
    version->setAccessibleName(label->text());
    version->setGeometry(176, 52, 258, 22);
    label->setBuddy(version);

    auto *browse = new QPushButton(QStringLiteral("Browse for hex-file"), this);
    browse->setObjectName(QStringLiteral("PushBBrowseFile"));
    browse->setGeometry(14, 90, 156, 20);
    connect(browse, &QPushButton::clicked, this, &WindowUpdate::PushBBrowseFile_Action);

    auto *button1 = new QPushButton(QStringLiteral("Button"), this);
    button1->setObjectName(QStringLiteral("PushButton1"));
    button1->setGeometry(14, 120, 156, 20);

    listbox1_ = new QListWidget(this);
    listbox1_->setObjectName(QStringLiteral("Listbox1"));
    listbox1_->setAccessibleName(QStringLiteral("Report"));
    listbox1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listbox1_->setGeometry(176, 90, 258, 305);

    auto *progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    progress->setAccessibleName(QStringLiteral("Progress"));
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setGeometry(176, 405, 258, 20);
}

void WindowUpdate::PushBBrowseFile_Action()
{
    DesktopServices &desktop = DesktopServices::instance();
    const BrowseOutcome outcome = session_.browse(desktop.chooseFileToOpen(this, FileFilter));
    if (!outcome.message.isEmpty())
        desktop.showMessage(this, outcome.message, outcome.detail);
    listbox1_->addItems(outcome.rows);
}
