#include "SubWindowPlacement.h"

#include "Placement.h"

#include <link/SharedState.h>
#include <operation/WindowBedienen.h>
#include <platform/WindowRegistry.h>
#include <sensortest/WindowTestRVS.h>
#include <settings/WindowRVCInstellen.h>

SubWindowPlacement::SubWindowPlacement(QWidget &main, WindowRegistry &windows, SharedState &state)
    : main_(main)
    , windows_(windows)
    , state_(state)
{ }

void SubWindowPlacement::place(SubWindow &window)
{
    if (auto *operation = qobject_cast<WindowBedienen *>(&window)) {
        operation->move(main_.x() + Placement::MainWidthAndGap, main_.y());
        // The windows that stood in this place make room for it.
        if (state_.SchermInstellenRVC)
            moveBeside(windows_.existing<WindowRVCInstellen>(), true);
        if (state_.SchermRVSTesten)
            moveBeside(windows_.existing<WindowTestRVS>(), true);
        connect(operation, &SubWindow::closed, this, &SubWindowPlacement::operationClosed, Qt::UniqueConnection);
        return;
    }
    int operationWidth = 0;
    if (auto *operation = windows_.existing<WindowBedienen>())
        operationWidth = operation->width();
    window.move(Placement::subWindowLeft(main_.x(), state_.SchermBedienen, operationWidth), main_.y());
}

void SubWindowPlacement::operationClosed()
{
    // Into the place the operation window leaves.
    if (state_.SchermInstellenRVC)
        moveBeside(windows_.existing<WindowRVCInstellen>(), false);
    if (state_.SchermRVSTesten)
        moveBeside(windows_.existing<WindowTestRVS>(), false);
}

void SubWindowPlacement::moveBeside(QWidget *window, bool operationOpen)
{
    if (!window)
        return;
    const auto *operation = windows_.existing<WindowBedienen>();
    const int operationWidth = operation ? operation->width() : WindowBedienen::Width;
    window->move(Placement::subWindowLeft(main_.x(), operationOpen, operationWidth), window->y());
}
