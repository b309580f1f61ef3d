#pragma once

#include "RememberedPort.h"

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
    // Fills the list right after the first frame that shows this box, or as
    // the list opens when that comes first.
    void refreshAfterFirstFrame();
    // Selects the remembered port (never connects) when the list is first
    // filled, if it is among the ports listed then.
    void selectWhenListed(const RememberedPort &remembered);
    // The port the selected row shows, as it was when listed.
    std::optional<PortEntry> selectedPort() const;
    // Whether that very device is still at its place (the list is queried now).
    bool stillPresent(const PortEntry &port) const;

    void showPopup() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Provider provider_;
    // What each row shows, kept with it: the row number alone would name
    // whatever stands there in a later list.
    QList<PortEntry> entries_;
    std::optional<RememberedPort> remembered_;
    bool refreshPending_ = false;
    bool refreshQueued_ = false;
};
