#include "BenchMainWindow.h"

#include <ReplyProcessor.h>
#include <WindowBedienen.h>

BenchMainWindow::BenchMainWindow()
{
    registry.registerFactory<WindowBedienen>([this] { return new WindowBedienen(*this); });
}

bool BenchMainWindow::receive(char byte)
{
    if (!state.Receiver.step(static_cast<unsigned char>(byte)))
        return false;
    ReplyProcessor::process(state, *this);
    return true;
}

WindowBedienen &BenchMainWindow::operation()
{
    return registry.reach<WindowBedienen>();
}

void BenchMainWindow::showCurrentPosition(int position)
{
    operation().showCurrentPosition(position);
}

void BenchMainWindow::setStatus(const std::optional<QString> &text, const QColor &background)
{
    operation().setStatus(text, background);
}

bool BenchMainWindow::polarityFieldIsRed()
{
    return operation().polarityFieldIsRed();
}

void BenchMainWindow::setPolarityFieldRed(bool red)
{
    operation().setPolarityFieldRed(red);
}

void BenchMainWindow::repaintDisc()
{
    operation().repaintDisc();
}
