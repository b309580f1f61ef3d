#pragma once

#include <MainWindowAccess.h>
#include <ReplyEffects.h>
#include <SharedState.h>
#include <WindowRegistry.h>

#include <QByteArrayList>
#include <QWidget>

#include <map>

// The main window as the operation window sees it: its own shared state and
// registry, a record of its buttons, a sender that frames the oldest queued
// row into `sent`, and a receiver that runs incoming bytes through the real
// reply processing into the operation window.
class FakeMainWindow : public MainWindowAccess, private ReplyEffects
{
public:
    FakeMainWindow();

    SharedState &shared() override { return state; }
    void BufferVerzenden() override;
    void setNavigationButtonEnabled(NavigationButton button, bool enabled) override
    {
        navigationEnabled[button] = enabled;
    }
    void setCloseButtonEnabled(bool enabled) override { closeButtonEnabled = enabled; }
    WindowRegistry &windows() override { return registry; }
    QWidget *widget() override { return &mainWidget; }

    // Bytes from the RVC, assembled and processed one datagram at a time.
    void receive(const QByteArray &bytes);

    SharedState state;
    WindowRegistry registry;
    QWidget mainWidget;
    QByteArrayList sent;
    std::map<NavigationButton, bool> navigationEnabled;
    bool closeButtonEnabled = true;
    int beeps = 0;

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
    void beep() override { ++beeps; }
    void sendNext() override { BufferVerzenden(); }
};
