#pragma once

#include <QObject>

class QWidget;
class SubWindow;
class WindowRegistry;
struct SharedState;

// Where the sub-windows stand beside the main window: the operation window
// right of it, every other window right of the operation window while that
// is open. One place for every route a window opens by (a button, a reply
// from the RVC, another window), so they all agree.
class SubWindowPlacement : public QObject
{
    Q_OBJECT
public:
    SubWindowPlacement(QWidget &main, WindowRegistry &windows, SharedState &state);

    // Moves the window to its place, top-aligned with the main window. The
    // operation window also moves the settings and sensor test windows to
    // its right, and back into its place when it closes.
    void place(SubWindow &window);

private:
    void operationClosed();
    // Keeps the window's top edge.
    void moveBeside(QWidget *window, bool operationOpen);

    QWidget &main_;
    WindowRegistry &windows_;
    SharedState &state_;
};
