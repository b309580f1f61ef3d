#pragma once

#include <platform/PortList.h>

#include <QComboBox>

#include <functional>

// The port combo box: every press lists the ports present at that moment
// and clears the selection, so the user picks from a fresh list.
class PortSelector : public QComboBox
{
    Q_OBJECT
public:
    using Provider = std::function<QList<PortEntry>()>;

    explicit PortSelector(Provider provider, QWidget *parent = nullptr);

    // Fills the list anew with no row selected.
    void refresh();
    // The entry at row in the platform's current list (queried now).
    std::optional<PortEntry> currentPortAt(int row) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Provider provider_;
};
