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
    // Fills the list right after the first frame that shows this box, or as
    // the list opens when that comes first.
    void refreshAfterFirstFrame();
    // The entry at row in the platform's current list (queried now).
    std::optional<PortEntry> currentPortAt(int row) const;

    void showPopup() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Provider provider_;
    bool refreshPending_ = false;
    bool refreshQueued_ = false;
};
