#include "ReplyRouting.h"

#include "LinkStrip.h"

#include <operation/WindowBedienen.h>
#include <platform/Colours.h>
#include <platform/DesktopServices.h>
#include <platform/WindowRegistry.h>
#include <sensortest/WindowTestRVS.h>
#include <settings/WindowRVCInstellen.h>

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

void ReplyRouting::setStatus(const std::optional<QString> &text, StatusBackground background)
{
    QColor colour;
    switch (background) {
    case StatusBackground::Red:
        colour = Colours::Red;
        break;
    case StatusBackground::LightRed:
        colour = Colours::LightRed;
        break;
    case StatusBackground::DarkGreen:
        colour = Colours::DarkGreen;
        break;
    }
    windows_.reach<WindowBedienen>().setStatus(text, colour);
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
