#include "ReplyRouting.h"

#include "LinkStrip.h"

#include <DesktopServices.h>
#include <WindowBedienen.h>
#include <WindowRVCInstellen.h>
#include <WindowRegistry.h>
#include <WindowTestRVS.h>

ReplyRouting::ReplyRouting(WindowRegistry &windows, LinkStrip &strip)
    : windows_(windows)
    , strip_(strip)
{ }

void ReplyRouting::setRvcIndicator(bool green)
{
    strip_.setRvcIndicator(green);
}

void ReplyRouting::setCommIndicator(bool green)
{
    strip_.setCommIndicator(green);
}

void ReplyRouting::setPortSelectorEnabled(bool enabled)
{
    strip_.setPortSelectorEnabled(enabled);
}

void ReplyRouting::setConnectCaption(const QString &caption)
{
    strip_.setConnectCaption(caption);
}

void ReplyRouting::showCurrentPosition(int position)
{
    windows_.reach<WindowBedienen>().showCurrentPosition(position);
}

void ReplyRouting::setStatus(const std::optional<QString> &text, const QColor &background)
{
    windows_.reach<WindowBedienen>().setStatus(text, background);
}

bool ReplyRouting::polarityFieldIsRed()
{
    return windows_.reach<WindowBedienen>().polarityFieldIsRed();
}

void ReplyRouting::setPolarityFieldRed(bool red)
{
    windows_.reach<WindowBedienen>().setPolarityFieldRed(red);
}

void ReplyRouting::repaintDisc()
{
    windows_.reach<WindowBedienen>().repaintDisc();
}

void ReplyRouting::markSensor(int position)
{
    windows_.reach<WindowTestRVS>().markSensor(position);
}

void ReplyRouting::showVersion(const QString &text)
{
    windows_.reach<WindowRVCInstellen>().showVersion(text);
}

void ReplyRouting::applySettingsBlockA(const std::array<int, 8> &bytes)
{
    windows_.reach<WindowRVCInstellen>().applyBlockA(bytes);
}

void ReplyRouting::applySettingsBlockB(const std::array<int, 5> &bytes)
{
    windows_.reach<WindowRVCInstellen>().applyBlockB(bytes);
}

void ReplyRouting::beep()
{
    DesktopServices::instance().beep();
}
