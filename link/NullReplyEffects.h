#pragma once

#include "ReplyEffects.h"

// Effects that go nowhere: for a link that has nothing to show, and for
// measuring the link's own work.
class NullReplyEffects : public ReplyEffects
{
public:
    void setRvcIndicator(bool) override { }
    void setCommIndicator(bool) override { }
    void setPortSelectorEnabled(bool) override { }
    void setConnectCaption(const QString &) override { }
    void showCurrentPosition(int) override { }
    void setStatus(const std::optional<QString> &, StatusBackground) override { }
    bool polarityFieldIsRed() override { return false; }
    void setPolarityFieldRed(bool) override { }
    void repaintDisc() override { }
    void markSensor(int) override { }
    void showVersion(const QString &) override { }
    void applySettingsBlockA(const std::array<int, 8> &) override { }
    void applySettingsBlockB(const std::array<int, 5> &) override { }
    void beep() override { }
};
