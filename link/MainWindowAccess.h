#pragma once

class DeviceLink;
class QWidget;
class WindowRegistry;
struct SharedState;

// What the other windows use of the main window: the shared state, the
// link and its sender, its navigation buttons and close button, and the window registry.
class MainWindowAccess
{
public:
    enum class NavigationButton { Bedienen, Instellen, Testen };

    virtual ~MainWindowAccess() = default;

    virtual SharedState &shared() = 0;
    virtual DeviceLink &link() = 0;
    virtual void BufferVerzenden() = 0;
    virtual void setNavigationButtonEnabled(NavigationButton button, bool enabled) = 0;
    virtual void setCloseButtonEnabled(bool enabled) = 0;
    virtual WindowRegistry &windows() = 0;
    // The main window itself, for placement and as parent of message boxes.
    virtual QWidget *widget() = 0;
};
