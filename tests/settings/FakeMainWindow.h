#pragma once

#include <MainWindowAccess.h>
#include <SharedState.h>
#include <WindowRegistry.h>

#include <QByteArrayList>

// The main window as the settings window sees it: its own shared state and
// registry, a record of its buttons, and a sender that frames the oldest
// queued row into `sent` instead of writing it to a port.
class FakeMainWindow : public MainWindowAccess
{
public:
    SharedState &shared() override { return state; }
    void BufferVerzenden() override;
    void setNavigationButtonEnabled(NavigationButton button, bool enabled) override;
    void setCloseButtonEnabled(bool enabled) override { closeButtonEnabled = enabled; }
    WindowRegistry &windows() override { return registry; }
    QWidget *widget() override { return nullptr; }

    // The rows still waiting, framed, oldest first; empties the queue.
    QByteArrayList drainQueue();

    SharedState state;
    WindowRegistry registry;
    QByteArrayList sent;
    int sendCalls = 0;
    bool instellenButtonEnabled = true;
    bool closeButtonEnabled = true;
};
