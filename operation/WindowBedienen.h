#pragma once

#include <platform/SubWindow.h>

#include <QColor>
#include <QString>

#include <array>
#include <optional>

class CanvasDraaiSchijf;
class ColourField;
class OvalIndicator;
class Panel;
class MainWindowAccess;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
struct SharedState;

// The operation window: target and direction, start, stop, half turn,
// emergency stop, polarity and relay, above them the turntable disc with
// its 48 position labels. It sends only through the main window's queue and
// keeps the turntable state in the shared state.
class WindowBedienen : public SubWindow
{
    Q_OBJECT
public:
    static constexpr int Width = 448;
    static constexpr int Height = 598;

    explicit WindowBedienen(MainWindowAccess &main);

    void Event_Open() override;
    void Event_Close() override;
    void Taal();

    // Written by reply processing.
    void showCurrentPosition(int position);
    // No text leaves the status text as it is.
    void setStatus(const std::optional<QString> &text, const QColor &background);
    bool polarityFieldIsRed() const;
    // Red (polarity reversed) or dark green.
    void setPolarityFieldRed(bool red);
    void repaintDisc();

    // Written by the sensor test's start.
    void setDirectionOvals(const QColor &links, const QColor &rechts);
    QColor ovalLinksFill() const;
    QColor ovalRechtsFill() const;
    void setTargetText(const QString &text);
    void setPositionLabelColour(int n, const QColor &colour);
    QColor positionLabelColour(int n) const;

    QString tekstNoodstop() const { return TekstNoodstop; }
    QString tekstOpheffenNoodstop() const { return TekstOpheffenNoodstop; }

    // The two label memories live for the whole run, across windows; only a
    // fresh start (as in a new test) clears them.
    static void resetMemories();

private:
    void buildControls();
    void buildRelayPanel(QWidget *lowerPanel);
    void connectHandlers();
    void refreshAccessibleNames();
    void send(int code, std::initializer_list<int> payload = {});

    void TextFHuidig_TextChange();
    void TextFDoel_TextChange();
    void SliderDoel_ValueChanged(int value);
    void BtnStart_Action();
    void BtnKeer_Action();
    void BtnLinks_Action();
    void BtnRechts_Action();
    void BtnStop_Action();
    void BtnNoodstop_Action();
    void BtnBrugPoling_Action();
    void SliderRelais_ValueChanged(int value);
    void BtnRelais_Action();
    void CheckBRelais_Action(bool checked);

    QLabel *label5(int n) const;

    MainWindowAccess &main_;
    SharedState &shared_;

    QString TekstNoodstop;
    QString TekstOpheffenNoodstop;

    static int VorigHuidig;
    static int VorigDoel;

    Panel *RectBalk = nullptr;
    Panel *RoundRectangle1 = nullptr;
    CanvasDraaiSchijf *canvas_ = nullptr;
    std::array<QLabel *, 48> Label5 {};
    Panel *RoundRectangle2 = nullptr;
    QLabel *LabelHuidig = nullptr;
    ColourField *TextFHuidig = nullptr;
    ColourField *TextFStatus = nullptr;
    ColourField *TextFBrugPoling = nullptr;
    QPushButton *BtnStart = nullptr;
    OvalIndicator *OvalLinks = nullptr;
    OvalIndicator *OvalRechts = nullptr;
    QPushButton *BtnLinks = nullptr;
    QPushButton *BtnKeer = nullptr;
    QPushButton *BtnRechts = nullptr;
    QPushButton *BtnStop = nullptr;
    QPushButton *BtnNoodstop = nullptr;
    QPushButton *BtnBrugPoling = nullptr;
    QLabel *LabelDoel = nullptr;
    ColourField *TextFDoel = nullptr;
    QSlider *SliderDoel = nullptr;
    QCheckBox *CheckBRelais = nullptr;
    Panel *RoundRectRelais = nullptr;
    QLabel *LabelRelais = nullptr;
    ColourField *TextFRelais = nullptr;
    QSlider *SliderRelais = nullptr;
    QPushButton *BtnRelais = nullptr;
};
