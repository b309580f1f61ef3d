#pragma once

#include <QString>

#include <array>
#include <optional>

// What the link does outside the shared state: the main window's link strip
// and the controls of the other windows. A window that is closed
// is opened by the implementation before it is written to.
class ReplyEffects
{
public:
    virtual ~ReplyEffects() = default;

    // Main window.
    virtual void setRvcIndicator(bool green) = 0;
    virtual void setCommIndicator(bool green) = 0;
    virtual void setPortSelectorEnabled(bool enabled) = 0;
    virtual void setConnectCaption(const QString &caption) = 0;

    // Operation window.
    virtual void showCurrentPosition(int position) = 0;
    // The status field's background, named by its colour: red, light red
    // (255, 51, 51) or dark green (0, 100, 0).
    enum class StatusBackground { Red, LightRed, DarkGreen };
    // No text means the status text stays as it is.
    virtual void setStatus(const std::optional<QString> &text, StatusBackground background) = 0;
    virtual bool polarityFieldIsRed() = 0;
    virtual void setPolarityFieldRed(bool red) = 0;
    virtual void repaintDisc() = 0;

    // Sensor test window: position is 1..48.
    virtual void markSensor(int position) = 0;

    // Settings window.
    virtual void showVersion(const QString &text) = 0;
    // Raw payload bytes 1..8 (block A) or 1..5 (block B), in byte order.
    virtual void applySettingsBlockA(const std::array<int, 8> &bytes) = 0;
    virtual void applySettingsBlockB(const std::array<int, 5> &bytes) = 0;

    virtual void beep() = 0;
};
