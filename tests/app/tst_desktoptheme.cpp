#include <app/WindowMain.h>
#include <operation/WindowBedienen.h>
#include <sensortest/WindowTestRVS.h>
#include <settings/WindowRVCInstellen.h>
#include <tests/support/FakeSerialPort.h>
#include <tests/support/RecordingDesktop.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

// What a dark desktop theme hands every window: light text on dark ground.
QPalette darkDesktop()
{
    const QColor ground(53, 53, 53);
    const QColor text(238, 238, 236);
    QPalette dark(ground, ground);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, ground);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, QColor(45, 45, 45));
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, ground);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Highlight, QColor(21, 83, 158));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(145, 145, 145));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(145, 145, 145));
    return dark;
}

// How a text stands on its ground. The ground is the band of lightness most
// pixels of the area fall in (a button face is a gentle gradient, not one
// colour); the ink is every pixel clearly apart from it.
struct Legibility
{
    QColor commonest;
    int groundLightness = 0;
    int inkPixels = 0;
    int darkInkPixels = 0;
    int lightInkPixels = 0;
};

Legibility measure(const QImage &area)
{
    constexpr int Band = 16;
    QHash<QRgb, int> colours;
    std::array<int, 256> lightness {};
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            ++colours[area.pixel(x, y)];
            ++lightness[static_cast<size_t>(area.pixelColor(x, y).lightness())];
        }
    }
    Legibility result;
    int most = 0;
    for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            result.commonest = QColor::fromRgb(it.key());
        }
    }
    int bandStart = 0;
    int bandCount = -1;
    for (int start = 0; start + Band <= 256; ++start) {
        int count = 0;
        for (int l = start; l < start + Band; ++l)
            count += lightness[static_cast<size_t>(l)];
        if (count > bandCount) {
            bandCount = count;
            bandStart = start;
        }
    }
    result.groundLightness = bandStart + Band / 2;
    for (int l = 0; l < 256; ++l) {
        const int count = lightness[static_cast<size_t>(l)];
        if (std::abs(l - result.groundLightness) < 40)
            continue;
        result.inkPixels += count;
        if (l < 90)
            result.darkInkPixels += count;
        if (l > result.groundLightness)
            result.lightInkPixels += count;
    }
    return result;
}

// The part of a control that holds its text: for a check box the caption
// beside the box, for a field the inside of its frame.
QRect textArea(QWidget *control)
{
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (qobject_cast<QLineEdit *>(control) || qobject_cast<QPushButton *>(control))
        return control->rect().adjusted(4, 4, -4, -4);
    return control->rect();
}

struct Rig
{
    Rig()
        : main(std::make_unique<FakeSerialPort>(), [] { return QList<PortEntry> {}; })
    { }

    RecordingDesktop desktop;
    WindowMain main;
};

enum class When { Never, BeforeOpening, WhileOpen };

} // namespace

class TestDesktopTheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { desktopPalette_ = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(desktopPalette_); }

    void textsAreDarkOnTheLightPanels_data();
    void textsAreDarkOnTheLightPanels();

private:
    QPalette desktopPalette_;
};

void TestDesktopTheme::textsAreDarkOnTheLightPanels_data()
{
    QTest::addColumn<When>("dark");
    QTest::newRow("desktop palette") << When::Never;
    QTest::newRow("dark palette from the start") << When::BeforeOpening;
    QTest::newRow("dark palette switched on while open") << When::WhileOpen;
}

void TestDesktopTheme::textsAreDarkOnTheLightPanels()
{
    QFETCH(When, dark);
    if (dark == When::BeforeOpening)
        QApplication::setPalette(darkDesktop());
    Rig rig;
    rig.main.show();
    rig.main.PushbRVSTesten_Action();
    rig.main.PushbRVCBedienen_Action();
    rig.main.PushbRVCInstellen_Action();
    auto *sensorTest = rig.main.windows().existing<WindowTestRVS>();
    auto *operation = rig.main.windows().existing<WindowBedienen>();
    auto *settings = rig.main.windows().existing<WindowRVCInstellen>();
    QVERIFY(sensorTest && operation && settings);
    if (dark == When::WhileOpen) {
        QApplication::setPalette(darkDesktop());
        // What the design leaves open follows the desktop, once the change
        // has reached the windows.
        for (QWidget *window : std::initializer_list<QWidget *> {sensorTest, operation, settings, &rig.main})
            QTRY_COMPARE(window->palette().color(QPalette::Highlight), darkDesktop().color(QPalette::Highlight));
    }

    struct Text
    {
        QWidget *window;
        QString control;
        bool whiteGround;
    };
    QList<Text> texts;
    for (int n = 1; n <= 48; ++n)
        texts.append({sensorTest, QStringLiteral("LabelAfrit_%1").arg(n), false});
    for (const char *name : {"CheckBGeluid", "PushStartTesten", "PushResetSensor"})
        texts.append({sensorTest, QString::fromLatin1(name), false});
    for (const char *name : {"LabelHuidig", "LabelDoel", "CheckBRelais", "BtnStart", "BtnKeer", "BtnNoodstop"})
        texts.append({operation, QString::fromLatin1(name), false});
    texts.append({operation, QStringLiteral("TextFDoel"), true});
    for (const char *name : {"LblVersieRVC", "LblMinimumSnelheid", "LblVertragingBel", "BtnHaalWaardenOp"})
        texts.append({settings, QString::fromLatin1(name), false});
    texts.append({settings, QStringLiteral("TextFSnelheidMinimum"), true});
    for (const char *name : {"LabelMainAdres1", "PushBCommAan"})
        texts.append({&rig.main, QString::fromLatin1(name), false});

    QHash<QWidget *, QImage> shots;
    for (QWidget *window : std::initializer_list<QWidget *> {sensorTest, operation, settings, &rig.main})
        shots.insert(window, window->grab().toImage());

    for (const Text &text : texts) {
        auto *control = text.window->findChild<QWidget *>(text.control);
        QVERIFY2(control, qPrintable(text.control));
        const QRect area = textArea(control).translated(control->mapTo(text.window, QPoint(0, 0)));
        const Legibility seen = measure(shots.value(text.window).copy(area));
        const QString what = QStringLiteral("%1 on %2 (lightness %3): %4 ink pixels (%5 dark, %6 lighter)")
                                 .arg(text.control, seen.commonest.name())
                                 .arg(seen.groundLightness)
                                 .arg(seen.inkPixels)
                                 .arg(seen.darkInkPixels)
                                 .arg(seen.lightInkPixels);
        QVERIFY2(seen.groundLightness >= 170, qPrintable(what));
        if (text.whiteGround)
            QVERIFY2(seen.commonest == QColor(Qt::white), qPrintable(what));
        QVERIFY2(seen.darkInkPixels >= 5, qPrintable(what));
        QVERIFY2(seen.lightInkPixels == 0, qPrintable(what));
    }
}

QTEST_MAIN(TestDesktopTheme)
#include "tst_desktoptheme.moc"
