#pragma once

#include <link/ReplyEffects.h>

class LinkStrip;
class WindowRegistry;

// Carries what the link does into the windows: the main window's strip,
// and the controls of the operation, settings and sensor test windows,
// each reached through the registry, which opens it when it is closed.
class ReplyRouting : public ReplyEffects
{
public:
    ReplyRouting(WindowRegistry &windows, LinkStrip &strip);

    void setRvcIndicator(bool green) override;
    void setCommIndicator(bool green) override;
    void setPortSelectorEnabled(bool enabled) override;
    void setConnectCaption(const QString &caption) override;
    void showCurrentPosition(int position) override;
    void setStatus(const std::optional<QString> &text, StatusBackground background) override;
    bool polarityFieldIsRed() override;
    void setPolarityFieldRed(bool red) override;
    void repaintDisc() override;
    void markSensor(int position) override;
    void showVersion(const QString &text) override;
    void applySettingsBlockA(const std::array<int, 8> &bytes) override;
    void applySettingsBlockB(const std::array<int, 5> &bytes) override;
    void beep() override;

private:
    WindowRegistry &windows_;
    LinkStrip &strip_;
};
