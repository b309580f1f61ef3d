#pragma once

#include <link/ReplyEffects.h>
#include <platform/SerialPortService.h>

// Effects that go nowhere, so a measurement sees only the link's own work.
class NoOpEffects : public ReplyEffects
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

// A port that is always open and takes every write without a trace.
class NullSerialPort : public SerialPortService
{
    Q_OBJECT
public:
    bool open(const QString &, PortOpenFailure *) override { return true; }
    void close() override { }
    bool isOpen() const override { return true; }
    void write(const QByteArray &) override { }
    QByteArray readAll() override { return {}; }
};
