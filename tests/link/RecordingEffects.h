#pragma once

#include <link/ReplyEffects.h>
#include <platform/SerialPortService.h>

#include <QStringList>

// Writes every effect down as a line of text, in call order.
class RecordingEffects : public ReplyEffects
{
public:
    void setRvcIndicator(bool green) override;
    void setCommIndicator(bool green) override;
    void setPortSelectorEnabled(bool enabled) override;
    void setConnectCaption(const QString &caption) override;
    void showCurrentPosition(int position) override;
    void setStatus(const std::optional<QString> &text, StatusBackground background) override;
    bool polarityFieldIsRed() override { return polarityRed; }
    void setPolarityFieldRed(bool red) override;
    void repaintDisc() override;
    void markSensor(int position) override;
    void showVersion(const QString &text) override;
    void applySettingsBlockA(const std::array<int, 8> &bytes) override;
    void applySettingsBlockB(const std::array<int, 5> &bytes) override;
    void beep() override;

    QStringList calls;
    bool polarityRed = false;
};

// A port that writes what the link does to it into the same list as the
// effects ("send C1 03 00 42", "close port"), so their order shows.
class RecordingPort : public SerialPortService
{
    Q_OBJECT
public:
    explicit RecordingPort(QStringList &calls)
        : calls_(calls)
    { }

    bool open(const QString &systemLocation, PortOpenFailure *failure = nullptr) override;
    void close() override;
    bool isOpen() const override { return open_; }
    void write(const QByteArray &bytes) override;
    QByteArray readAll() override { return {}; }

private:
    QStringList &calls_;
    bool open_ = false;
};
