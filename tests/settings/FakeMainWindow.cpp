/*
 * Each send call is counted and moves at most the oldest queued row into sent. drainQueue empties
 * the rest, both as spaced upper-case hex.
 */
#include "FakeMainWindow.h"

void FakeMainWindow::BufferVerzenden()
{
    ++sendCalls;
    if (const auto datagram = state.BufferUit.takeOldest())
        sent << datagram->toHex(' ').toUpper();
}

void FakeMainWindow::setNavigationButtonEnabled(NavigationButton button, bool enabled)
{
    if (button == NavigationButton::Instellen)
        instellenButtonEnabled = enabled;
}

QByteArrayList FakeMainWindow::drainQueue()
{
    QByteArrayList rows;
    while (const auto datagram = state.BufferUit.takeOldest())
        rows << datagram->toHex(' ').toUpper();
    return rows;
}
