#pragma once

#include <platform/SubWindow.h>

#include <array>

class MainWindowAccess;
class OvalIndicator;

// The sensor test: one revolution to the right, and every position the RVC
// reports lights up on a board of 48 indicators.
class WindowTestRVS : public SubWindow
{
    Q_OBJECT
public:
    explicit WindowTestRVS(MainWindowAccess &main);

    void Event_Open() override;
    void Event_Close() override;
    void Taal();

    void PushStartTesten_Action();
    void PushResetSensor_Action();
    void CheckBGeluid_Action(bool checked);

    // A reported position while a test runs: 1..48.
    void markSensor(int position);
    OvalIndicator *indicator(int position) const;

private:
    void setAllIndicators(const QColor &fill);

    MainWindowAccess &main_;
    std::array<OvalIndicator *, 49> OvalAfrit_ {};
};
