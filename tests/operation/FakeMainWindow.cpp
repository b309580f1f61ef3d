#include "FakeMainWindow.h"

#include <ReplyProcessor.h>
#include <WindowBedienen.h>

FakeMainWindow::FakeMainWindow()
{
    registry.registerFactory<WindowBedienen>([this] { return new WindowBedienen(*this); });
}

void FakeMainWindow::BufferVerzenden()
{
    if (const auto datagram = state.BufferUit.takeOldest(); datagram && !datagram->isEmpty())
        sent.append(*datagram);
}

void FakeMainWindow::receive(const QByteArray &bytes)
{
    for (const char byte : bytes) {
        if (state.Receiver.step(static_cast<unsigned char>(byte)))
            ReplyProcessor::process(state, *this);
    }
}

void FakeMainWindow::showCurrentPosition(int position)
{
    registry.reach<WindowBedienen>().showCurrentPosition(position);
}

void FakeMainWindow::setStatus(const std::optional<QString> &text, const QColor &background)
{
    registry.reach<WindowBedienen>().setStatus(text, background);
}

bool FakeMainWindow::polarityFieldIsRed()
{
    return registry.reach<WindowBedienen>().polarityFieldIsRed();
}

void FakeMainWindow::setPolarityFieldRed(bool red)
{
    registry.reach<WindowBedienen>().setPolarityFieldRed(red);
}

void FakeMainWindow::repaintDisc()
{
    registry.reach<WindowBedienen>().repaintDisc();
}
