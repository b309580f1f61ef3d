#pragma once

#include <app/LinkStrip.h>
#include <app/ReplyRouting.h>
#include <link/DeviceLink.h>
#include <link/MainWindowAccess.h>
#include <link/SharedState.h>
#include <platform/WindowRegistry.h>

#include <QByteArrayList>
#include <QWidget>

#include <map>

class FakeSerialPort;

// The main window as a sub-window sees it, without the main window's own
// controls: the real link and the real reply routing into the operation,
// settings and sensor test windows, over a serial port in memory. Records
// its buttons and the link strip's state.
class FakeMainWindow : public MainWindowAccess, private LinkStrip
{
public:
    FakeMainWindow();
    ~FakeMainWindow() override;

    SharedState &shared() override { return link_.state(); }
    DeviceLink &link() override { return link_; }
    void BufferVerzenden() override;
    void setNavigationButtonEnabled(NavigationButton button, bool enabled) override
    {
        navigationEnabled[button] = enabled;
    }
    void setCloseButtonEnabled(bool enabled) override { closeButtonEnabled = enabled; }
    WindowRegistry &windows() override { return registry; }
    QWidget *widget() override { return &mainWidget; }

    // Bytes from the RVC, as one read of the port.
    void receive(const QByteArray &bytes);
    // Every datagram written so far, as upper-case hex ("C1 14 00 55").
    QByteArrayList sent() const;
    void clearSent();
    // The rows still waiting, framed the same way, oldest first; empties
    // the queue without writing.
    QByteArrayList drainQueue();
    bool navigationButtonEnabled(NavigationButton button) const;

    WindowRegistry registry;
    QWidget mainWidget;
    std::map<NavigationButton, bool> navigationEnabled;
    bool closeButtonEnabled = true;
    int sendCalls = 0;
    bool rvcIndicatorGreen = false;
    QString connectCaption;

private:
    void setRvcIndicator(bool green) override { rvcIndicatorGreen = green; }
    void setCommIndicator(bool) override { }
    void setPortSelectorEnabled(bool) override { }
    void setConnectCaption(const QString &caption) override { connectCaption = caption; }

    FakeSerialPort *port_ = nullptr;
    ReplyRouting routing_ {registry, *this};
    DeviceLink link_;

public:
    // The link's state, as the sub-windows share it.
    SharedState &state = link_.state();
};
