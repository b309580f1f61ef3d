#include "PortSelector.h"

PortSelector::PortSelector(Provider provider, QWidget *parent)
    : QComboBox(parent)
    , provider_(std::move(provider))
{ }

void PortSelector::refresh()
{
    setCurrentIndex(-1);
    clear();
    const QList<PortEntry> ports = provider_();
    for (const PortEntry &port : ports)
        addItem(port.name, port.systemLocation);
    setCurrentIndex(-1);
}

std::optional<PortEntry> PortSelector::currentPortAt(int row) const
{
    const QList<PortEntry> ports = provider_();
    if (row < 0 || row >= ports.size())
        return std::nullopt;
    return ports.at(row);
}

void PortSelector::mousePressEvent(QMouseEvent *event)
{
    refresh();
    QComboBox::mousePressEvent(event);
}
