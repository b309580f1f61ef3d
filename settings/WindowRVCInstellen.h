#pragma once

#include "SettingsCatalogue.h"

#include <platform/SubWindow.h>

#include <array>
#include <span>

class MainWindowAccess;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The window in which the user reads the RVC's thirteen settings, changes
// them on sliders and writes them back. The sliders are the settings: the
// window keeps no other copy. It talks to the RVC only through the main
// window's queue; replies reach it through showVersion and applyBlockA/B.
class WindowRVCInstellen : public SubWindow
{
    Q_OBJECT
public:
    static constexpr int ContentWidth = 448;
    static constexpr int ContentHeight = 598;

    explicit WindowRVCInstellen(MainWindowAccess &main);

    void Event_Open() override;
    void Event_Close() override;
    // Applies the captions of the main window's language index; an index
    // without captions leaves every text as it is.
    void Taal();

    // Reply 0x14: the version text as reply processing formats it.
    void showVersion(const QString &text);
    // Replies 0x33 and 0x34: the raw payload bytes in byte order. Each slider
    // is set in turn and runs its change behaviour; values outside a slider's
    // range end at the nearest end of the range.
    void applyBlockA(const SettingsCatalogue::BlockA &bytes);
    void applyBlockB(const SettingsCatalogue::BlockB &bytes);

private:
    struct Row
    {
        QLabel *label = nullptr;
        QSlider *slider = nullptr;
        QLineEdit *field = nullptr;
    };

    void buildVersionGroup(QWidget *group);
    void buildParameterGroup(QWidget *group, std::span<const SettingsCatalogue::Parameter> screenOrder,
                             const QFont &labelFont, int rowPitch);
    void buildRow(QWidget *group, SettingsCatalogue::Parameter parameter, int y, const QFont &labelFont);
    void updateAccessibleNames();

    void Sdr_ValueChanged(SettingsCatalogue::Parameter parameter, int value);
    void SdrSnelheidMinimum_ValueChanged(int value);
    void SdrSnelheidMaximum_ValueChanged(int value);
    void BtnHaalWaardenOp_Action();
    void BtnBewaarInstellingen_Action();
    void requestSettings();
    void showRvcNotAnswering();

    Row &row(SettingsCatalogue::Parameter parameter);
    SettingsCatalogue::BlockA valuesA() const;
    SettingsCatalogue::BlockB valuesB() const;
    void setValues(SettingsCatalogue::Block block, std::span<const int> values);

    MainWindowAccess &main_;
    // Indexed by parameter, i.e. in block and byte order.
    std::array<Row, SettingsCatalogue::ParameterCount> rows_ {};
    QLabel *versionLabel_ = nullptr;
    QLineEdit *versionField_ = nullptr;
    QPushButton *fetchButton_ = nullptr;
    QPushButton *saveButton_ = nullptr;
};
