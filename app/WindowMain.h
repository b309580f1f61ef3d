#pragma once

#include "SubWindowPlacement.h"

#include <MainWindowAccess.h>
#include <PortList.h>
#include <ReplyEffects.h>
#include <SerialPortService.h>
#include <SharedState.h>
#include <WindowRegistry.h>

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class OvalIndicator;
class PictureCanvas;
class PortSelector;
class QLabel;
class QPushButton;

// The first and central window: owns the shared state, the serial port, the
// link timers and the command queue, and opens the other windows.
class WindowMain : public QWidget, public MainWindowAccess, private ReplyEffects
{
    Q_OBJECT
public:
    using PortProvider = std::function<QList<PortEntry>()>;

    // Without arguments the real serial port and port list are used.
    explicit WindowMain(std::unique_ptr<SerialPortService> serial = {}, PortProvider ports = {},
                        QWidget *parent = nullptr);
    ~WindowMain() override;

    // MainWindowAccess
    SharedState &shared() override { return state_; }
    void BufferVerzenden() override;
    void setNavigationButtonEnabled(NavigationButton button, bool enabled) override;
    void setCloseButtonEnabled(bool enabled) override;
    WindowRegistry &windows() override { return windows_; }
    QWidget *widget() override { return this; }

    void CommandoVerwerken();
    void Taal();
    void SavePreferences();
    bool closeButtonEnabled() const { return closeButtonEnabled_; }

    // Handlers, public so that tests can drive them like the user does.
    void PushBCommAan_Action();
    void TimerStart_Action();
    void Serial1_DataAvailable();
    void PushbRVCBedienen_Action();
    void PushbRVCInstellen_Action();
    void PushbRVSTesten_Action();
    void PushbCanInstellen_Action();
    void PushbUpdate_Action();
    void PushbInformatie_Action();
    void flagClicked(int taal);

    SerialPortService &serialPort() { return *Serial1_; }

signals:
    // The window has closed for good; the application ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildLinkStrip();
    void Event_Open();
    void Event_Close();
    void enterClosed();
    void onDeviceLost();
    void updateFlags();
    // Shows the window in its place beside this one, in front.
    template<class W> W &showBeside();

    // ReplyEffects
    void setRvcIndicator(bool green) override;
    void setCommIndicator(bool green) override;
    void setPortSelectorEnabled(bool enabled) override;
    void setConnectCaption(const QString &caption) override;
    void closePort() override;
    void showCurrentPosition(int position) override;
    void setStatus(const std::optional<QString> &text, const QColor &background) override;
    bool polarityFieldIsRed() override;
    void setPolarityFieldRed(bool red) override;
    void repaintDisc() override;
    void markSensor(int position) override;
    void showVersion(const QString &text) override;
    void applySettingsBlockA(const std::array<int, 8> &bytes) override;
    void applySettingsBlockB(const std::array<int, 5> &bytes) override;
    void beep() override;
    void sendNext() override { BufferVerzenden(); }

    SharedState state_;
    WindowRegistry windows_;
    SubWindowPlacement placement_ {*this, windows_, state_};
    std::unique_ptr<SerialPortService> Serial1_;
    bool closeButtonEnabled_ = true;

    QTimer TimerCommOut_;
    QTimer TimerCommIn_;
    QTimer TimerStart_;

    PortSelector *ComboBSerialPort_ = nullptr;
    QPushButton *PushBCommAan_ = nullptr;
    OvalIndicator *OvalLedCommOut_ = nullptr;
    OvalIndicator *OvalLedCommIn_ = nullptr;
    OvalIndicator *OvalRVC_ = nullptr;
    OvalIndicator *OvalComm_ = nullptr;
    PictureCanvas *CanvasNL_ = nullptr;
    PictureCanvas *CanvasDE_ = nullptr;
    PictureCanvas *CanvasUK_ = nullptr;
    PictureCanvas *CanvasFr_ = nullptr;
    QPushButton *PushbRVCBedienen_ = nullptr;
    QPushButton *PushbRVCInstellen_ = nullptr;
    QPushButton *PushbRVSTesten_ = nullptr;
};
