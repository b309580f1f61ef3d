#pragma once

#include <DeviceLink.h>
#include <MainWindowAccess.h>
#include <PortList.h>
#include <SerialPortService.h>
#include <WindowRegistry.h>

#include "LinkStrip.h"
#include "ReplyRouting.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class OvalIndicator;
class PictureCanvas;
class PortSelector;
class QLabel;
class QPushButton;

// The first and central window: owns the link to the RVC (with the shared
// state, the serial port and the command queue) and the link timers, shows
// the link on its strip, and opens the other windows.
class WindowMain : public QWidget, public MainWindowAccess, private LinkStrip
{
    Q_OBJECT
public:
    using PortProvider = std::function<QList<PortEntry>()>;

    // Without arguments the real serial port and port list are used.
    explicit WindowMain(std::unique_ptr<SerialPortService> serial = {}, PortProvider ports = {},
                        QWidget *parent = nullptr);
    ~WindowMain() override;

    // MainWindowAccess
    SharedState &shared() override { return link_.state(); }
    DeviceLink &link() override { return link_; }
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

    SerialPortService &serialPort() { return link_.port(); }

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
    void updateFlags();
    template<class W> W &showBeside();
    // Top-aligned with this window, at the given left edge, in front.
    void bringForwardAt(QWidget &window, int left);

    // LinkStrip
    void setRvcIndicator(bool green) override;
    void setCommIndicator(bool green) override;
    void setPortSelectorEnabled(bool enabled) override;
    void setConnectCaption(const QString &caption) override;

    WindowRegistry windows_;
    ReplyRouting routing_ {windows_, *this};
    DeviceLink link_;
    // The link's state, under the name every handler here uses.
    SharedState &state_ = link_.state();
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
