#pragma once

#include <ReplyEffects.h>

#include <QStringList>

struct SharedState;

// Writes every effect down as a line of text, in call order. sendNext takes
// the oldest row from the queue as the main window's sender would.
class RecordingEffects : public ReplyEffects
{
public:
    explicit RecordingEffects(SharedState &state)
        : state_(state)
    { }

    void setRvcIndicator(bool green) override;
    void setCommIndicator(bool green) override;
    void setPortSelectorEnabled(bool enabled) override;
    void setConnectCaption(const QString &caption) override;
    void closePort() override;
    void showCurrentPosition(int position) override;
    void setStatus(const std::optional<QString> &text, const QColor &background) override;
    bool polarityFieldIsRed() override { return polarityRed; }
    void setPolarityFieldRed(bool red) override;
    void repaintDisc() override;
    void markSensor(int position) override;
    void showVersion(const QString &text) override;
    void applySettingsBlockA(const std::array<int, 8> &bytes) override;
    void applySettingsBlockB(const std::array<int, 5> &bytes) override;
    void beep() override;
    void sendNext() override;

    QStringList calls;
    bool polarityRed = false;

private:
    SharedState &state_;
};
