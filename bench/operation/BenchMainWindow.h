#pragma once

#include <MainWindowAccess.h>
#include <ReplyEffects.h>
#include <SharedState.h>
#include <WindowRegistry.h>

#include <QByteArray>

class WindowBedienen;

// Just enough of the main window to drive a real operation window from
// incoming bytes: the receiver, reply processing and the operation
// window's entry points; everything else is a no-op, and sent datagrams
// are dropped.
class BenchMainWindow : public MainWindowAccess, private ReplyEffects
{
public:
    BenchMainWindow();

    SharedState &shared() override { return state; }
    void BufferVerzenden() override { state.BufferUit.takeOldest(); }
    void setNavigationButtonEnabled(NavigationButton, bool) override { }
    void setCloseButtonEnabled(bool) override { }
    WindowRegistry &windows() override { return registry; }
    QWidget *widget() override { return nullptr; }

    // Runs one byte through the receiver; true when it completed a
    // datagram, which has then been processed.
    bool receive(char byte);

    WindowBedienen &operation();

    SharedState state;
    WindowRegistry registry;

private:
    void setRvcIndicator(bool) override { }
    void setCommIndicator(bool) override { }
    void setPortSelectorEnabled(bool) override { }
    void setConnectCaption(const QString &) override { }
    void closePort() override { }
    void showCurrentPosition(int position) override;
    void setStatus(const std::optional<QString> &text, const QColor &background) override;
    bool polarityFieldIsRed() override;
    void setPolarityFieldRed(bool red) override;
    void repaintDisc() override;
    void markSensor(int) override { }
    void showVersion(const QString &) override { }
    void applySettingsBlockA(const std::array<int, 8> &) override { }
    void applySettingsBlockB(const std::array<int, 5> &) override { }
    void beep() override { }
    void sendNext() override { BufferVerzenden(); }
};
