#include "PortSelector.h"

PortSelector::PortSelector(Provider provider, QWidget *parent)
    : QComboBox(parent)
    , provider_(std::move(provider))
{ }

void PortSelector::refresh()
{
    refreshPending_ = false;
    setCurrentIndex(-1);
    clear();
    const QList<PortEntry> ports = provider_();
    for (const PortEntry &port : ports)
        addItem(port.name, port.systemLocation);
    setCurrentIndex(-1);
}

void PortSelector::refreshAfterFirstFrame()
{
    refreshPending_ = true;
    update();
}

std::optional<PortEntry> PortSelector::currentPortAt(int row) const
{
    const QList<PortEntry> ports = provider_();
    if (row < 0 || row >= ports.size())
        return std::nullopt;
    return ports.at(row);
}

void PortSelector::showPopup()
{
    // Whatever opens the list (mouse, keyboard, accessibility), it opens
    // complete.
    if (refreshPending_)
        refresh();
    QComboBox::showPopup();
}

void PortSelector::mousePressEvent(QMouseEvent *event)
{
    refresh();
    QComboBox::mousePressEvent(event);
}

void PortSelector::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    // Queued, so it runs once the whole frame this paint belongs to is done.
    if (refreshPending_ && !refreshQueued_) {
        refreshQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                refreshQueued_ = false;
                if (refreshPending_)
                    refresh();
            },
            Qt::QueuedConnection);
    }
}
