#include "HalfTurnRows.h"

#include <operation/CanvasDraaiSchijf.h>
#include <operation/ColourField.h>
#include <operation/PositionLabelLayout.h>
#include <operation/WindowBedienen.h>
#include <platform/Colours.h>
#include <platform/OvalIndicator.h>
#include <platform/Panel.h>
#include <tests/support/FakeMainWindow.h>
#include <tests/support/HexTag.h>

#include <QCheckBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

const QColor StatusAfterStart {204, 153, 0};
const QColor PolarityGrey {153, 153, 153};

// Collects what a widget is asked to paint, so a test can tell a repaint
// the window requested from one it forces itself.
class PaintedRegion : public QObject
{
public:
    explicit PaintedRegion(QWidget *widget) { widget->installEventFilter(this); }

    QRegion region;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

class TestWindowBedienen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void designValues();
    void positionLabelsStandWhereDesigned_data();
    void positionLabelsStandWhereDesigned();
    void openAsksForStatusAndLocksTheMainWindow();
    void closeReleasesTheMainWindow();
    void halfTurn_data();
    void halfTurn();
    void halfTurnWhileConnectedSendsTheTarget();
    void targetSliderMovesFieldAndLabel();
    void startWithoutConnectionOnlyStoresTheTarget();
    void startWhileConnected();
    void stopOnlyWhileConnected();
    void emergencyStopPressedTwiceSendsTwice();
    void reportedEmergencyStopIsReleasedByOnePress();
    void relay_data();
    void relay();
    void polarity_data();
    void polarity();
    void polarityFollowsTheAnswers();
    void reopenedWindowShowsDesignDirection();
    void captions_data();
    void captions();
    void languageChangeShowsStopTextWhilePending();
    void currentPositionMovesItsLabel();
    void invalidCurrentTextLeavesLabels();
    void sameLabelForCurrentAndTarget();
    void labelMemoriesOutliveTheWindow();
    void reportRepaintsTheDisc();

private:
    WindowBedienen &open();
    template<class T> T *control(const char *name) const;
    void click(const char *button);
    QColor label(int n) const { return window_->positionLabelColour(n); }

    std::unique_ptr<FakeMainWindow> main_;
    WindowBedienen *window_ = nullptr;
};

void TestWindowBedienen::init()
{
    WindowBedienen::resetMemories();
    main_ = std::make_unique<FakeMainWindow>();
    window_ = nullptr;
}

void TestWindowBedienen::cleanup()
{
    main_->registry.close<WindowBedienen>();
    window_ = nullptr;
    // The closed window deletes itself later; let it go before its main does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main_.reset();
}

WindowBedienen &TestWindowBedienen::open()
{
    window_ = &main_->registry.reach<WindowBedienen>();
    // Only what a test does itself counts.
    main_->clearSent();
    return *window_;
}

template<class T> T *TestWindowBedienen::control(const char *name) const
{
    T *found = window_->findChild<T *>(QLatin1StringView(name));
    if (!found)
        qFatal("control %s missing", name);
    return found;
}

void TestWindowBedienen::click(const char *button)
{
    QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
}

void TestWindowBedienen::designValues()
{
    main_->state.Taal = 5; // no captions: what is left is the design
    open();
    QCOMPARE(window_->size(), QSize(448, 598));
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    QCOMPARE(window_->windowTitle(), QStringLiteral("RVC Bedienen"));

    auto *status = control<ColourField>("TextFStatus");
    QCOMPARE(status->text(), QStringLiteral("Stop"));
    QCOMPARE(status->background(), Colours::Red);
    QCOMPARE(status->textColour(), Colours::White);
    QVERIFY(status->isReadOnly());
    auto *polarity = control<ColourField>("TextFBrugPoling");
    QCOMPARE(polarity->text(), QStringLiteral("BrugPoling"));
    QCOMPARE(polarity->background(), PolarityGrey);
    QCOMPARE(control<ColourField>("TextFHuidig")->text(), QString());
    QCOMPARE(control<ColourField>("TextFDoel")->text(), QStringLiteral("01"));
    QCOMPARE(control<ColourField>("TextFRelais")->text(), QStringLiteral("01"));

    auto *target = control<QSlider>("SliderDoel");
    QCOMPARE(target->minimum(), 1);
    QCOMPARE(target->maximum(), 48);
    QCOMPARE(target->value(), 1);
    QCOMPARE(target->pageStep(), 20);
    QCOMPARE(control<QSlider>("SliderRelais")->minimum(), 0);

    QCOMPARE(control<OvalIndicator>("OvalLinks")->fill(), Colours::PanelGrey);
    QCOMPARE(control<OvalIndicator>("OvalRechts")->fill(), Colours::Yellow);
    QCOMPARE(control<Panel>("RectBalk")->fill(), Colours::Blue);
    QCOMPARE(control<Panel>("RoundRectangle1")->fill(), Colours::PanelGrey);
    QCOMPARE(control<Panel>("RoundRectangle2")->fill(), QColor(179, 179, 179));
    QVERIFY(control<Panel>("RoundRectRelais")->isHidden());
    QVERIFY(!control<QCheckBox>("CheckBRelais")->isChecked());

    auto *canvas = control<CanvasDraaiSchijf>("CanvasDraaiSchijf");
    QCOMPARE(canvas->size(), QSize(310, 310));
    for (int n = 1; n <= 48; ++n) {
        auto *number = control<QLabel>(qPrintable(QStringLiteral("Label5_%1").arg(n)));
        QCOMPARE(number->parentWidget(), canvas);
        QCOMPARE(number->text(), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        QCOMPARE(number->geometry(), QRect(PositionLabelLayout::topLeft(n), QSize(12, 11)));
        const bool lighter = n == 14 || n == 18 || n == 22 || n == 34;
        QCOMPARE(label(n), lighter ? QColor(128, 128, 128) : QColor(102, 102, 102));
    }
    QCOMPARE(control<QLabel>("Label5_13")->pos(), QPoint(149, 59));

    // Reachable by a screen reader.
    QCOMPARE(control<ColourField>("TextFHuidig")->accessibleName(), QStringLiteral("Huidig"));
    QCOMPARE(control<QSlider>("SliderDoel")->accessibleName(), QStringLiteral("Doel"));
    QCOMPARE(control<QSlider>("SliderRelais")->accessibleName(), QStringLiteral("Relais"));
    QCOMPARE(control<OvalIndicator>("OvalLinks")->accessibleName(), QStringLiteral("Richting links"));
    QCOMPARE(control<OvalIndicator>("OvalRechts")->accessibleName(), QStringLiteral("Richting rechts"));
}

void TestWindowBedienen::positionLabelsStandWhereDesigned_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("01") << 1 << QPoint(63, 149);
    QTest::newRow("12") << 12 << QPoint(136, 61);
    QTest::newRow("13") << 13 << QPoint(149, 59);
    QTest::newRow("25") << 25 << QPoint(239, 149);
    QTest::newRow("36") << 36 << QPoint(160, 233);
    QTest::newRow("37") << 37 << QPoint(149, 233);
    QTest::newRow("48") << 48 << QPoint(63, 159);
}

void TestWindowBedienen::positionLabelsStandWhereDesigned()
{
    QFETCH(int, n);
    QFETCH(QPoint, topLeft);
    open();
    auto *number = control<QLabel>(qPrintable(QStringLiteral("Label5_%1").arg(n)));
    QCOMPARE(number->geometry(), QRect(topLeft, QSize(12, 11)));
}

void TestWindowBedienen::openAsksForStatusAndLocksTheMainWindow()
{
    window_ = &main_->registry.reach<WindowBedienen>();
    QCOMPARE(main_->sent(), QByteArrayList {"C1 03 00 42"});
    QCOMPARE(main_->navigationEnabled.at(MainWindowAccess::NavigationButton::Bedienen), false);
    QVERIFY(!main_->closeButtonEnabled);
    QVERIFY(main_->state.SchermBedienen);
    // Taal ran: the Dutch captions replace the design ones.
    QCOMPARE(control<QPushButton>("BtnKeer")->text(), QStringLiteral("Keren"));
    QCOMPARE(window_->tekstOpheffenNoodstop(), QStringLiteral("Noodstop opheffen"));
}

void TestWindowBedienen::closeReleasesTheMainWindow()
{
    open();
    QSignalSpy closed(window_, &SubWindow::closed);
    window_->close();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(main_->navigationEnabled.at(MainWindowAccess::NavigationButton::Bedienen), true);
    QVERIFY(main_->closeButtonEnabled);
    QVERIFY(!main_->state.SchermBedienen);
    QCOMPARE(main_->registry.existing<WindowBedienen>(), nullptr);
}

void TestWindowBedienen::halfTurn_data()
{
    addHalfTurnRows();
}

void TestWindowBedienen::halfTurn()
{
    QFETCH(int, current);
    QFETCH(int, target);
    open();
    main_->state.DraaiPositieHuidig = current;
    click("BtnKeer");
    QCOMPARE(main_->state.DraaiPositieDoel, target);
    QCOMPARE(control<ColourField>("TextFDoel")->text(), QString::number(target));
    QCOMPARE(control<QSlider>("SliderDoel")->value(), target);
    QCOMPARE(label(target), PositionLabelLayout::Target);
    // Not connected: computed, not sent.
    QVERIFY(main_->sent().isEmpty());
}

void TestWindowBedienen::halfTurnWhileConnectedSendsTheTarget()
{
    open();
    main_->state.RvcOpen = true;
    main_->state.DraaiPositieHuidig = 30;
    click("BtnKeer");
    QCOMPARE(main_->sent(), QByteArrayList {"C1 05 03 01 06 00 40"});
    // Half turn leaves the status field and the Start colour alone.
    QCOMPARE(control<ColourField>("TextFStatus")->background(), Colours::Red);
    QCOMPARE(label(6), PositionLabelLayout::Target);
}

void TestWindowBedienen::targetSliderMovesFieldAndLabel()
{
    open();
    auto *slider = control<QSlider>("SliderDoel");
    slider->setValue(5);
    QCOMPARE(label(5), PositionLabelLayout::Target);
    slider->setValue(17);
    QCOMPARE(control<ColourField>("TextFDoel")->text(), QStringLiteral("17"));
    QCOMPARE(label(17), PositionLabelLayout::Target);
    QCOMPARE(label(5), PositionLabelLayout::Neutral);
    QCOMPARE(label(1), PositionLabelLayout::Neutral);

    // The sensor test writes the field; the slider follows.
    window_->setTargetText(QStringLiteral("9"));
    QCOMPARE(slider->value(), 9);
    QCOMPARE(label(9), PositionLabelLayout::Target);
    QCOMPARE(label(17), PositionLabelLayout::Neutral);
}

void TestWindowBedienen::startWithoutConnectionOnlyStoresTheTarget()
{
    open();
    control<QSlider>("SliderDoel")->setValue(12);
    click("BtnStart");
    QCOMPARE(main_->state.DraaiPositieDoel, 12);
    QVERIFY(main_->sent().isEmpty());
    QCOMPARE(control<ColourField>("TextFStatus")->text(), QStringLiteral("Stop"));
    QCOMPARE(control<ColourField>("TextFStatus")->background(), Colours::Red);
    QCOMPARE(label(12), PositionLabelLayout::Target);
}

void TestWindowBedienen::startWhileConnected()
{
    main_->state.TekstStart = QStringLiteral("Draai");
    open();
    main_->state.RvcOpen = true;
    click("BtnLinks");
    QCOMPARE(control<OvalIndicator>("OvalLinks")->fill(), Colours::Yellow);
    QCOMPARE(control<OvalIndicator>("OvalRechts")->fill(), Colours::IndicatorGrey);
    control<QSlider>("SliderDoel")->setValue(12);
    click("BtnStart");
    QCOMPARE(main_->sent(), QByteArrayList {"C1 05 03 02 0C 00 49"});
    QCOMPARE(label(12), PositionLabelLayout::TargetAfterStart);
    QCOMPARE(control<ColourField>("TextFStatus")->text(), QStringLiteral("Draai"));
    QCOMPARE(control<ColourField>("TextFStatus")->background(), StatusAfterStart);
}

void TestWindowBedienen::stopOnlyWhileConnected()
{
    open();
    click("BtnStop");
    QVERIFY(main_->sent().isEmpty());
    main_->state.RvcOpen = true;
    click("BtnStop");
    QCOMPARE(main_->sent(), QByteArrayList {"C1 08 01 02 4A"});
}

void TestWindowBedienen::emergencyStopPressedTwiceSendsTwice()
{
    open();
    click("BtnNoodstop");
    click("BtnNoodstop");
    QCOMPARE(main_->sent(), (QByteArrayList {"C1 08 01 01 49", "C1 08 01 01 49"}));
    QCOMPARE(main_->state.NoodstopStatus, 1);
    QCOMPARE(control<QPushButton>("BtnNoodstop")->text(), QStringLiteral("Noodstop opheffen"));
}

void TestWindowBedienen::reportedEmergencyStopIsReleasedByOnePress()
{
    main_->state.TekstNoodstop = QStringLiteral("NOODSTOP");
    open();
    // Report 10: emergency stop at position 12, which the user did not send.
    main_->receive(QByteArray::fromHex("C10A02030C46"));
    QCOMPARE(main_->state.NoodstopStatus, 3);
    QCOMPARE(control<QPushButton>("BtnNoodstop")->text(), QStringLiteral("Noodstop"));

    click("BtnNoodstop");
    QCOMPARE(main_->sent(), QByteArrayList {"C1 07 00 46"});
    QCOMPARE(main_->state.NoodstopStatus, 0);
    QCOMPARE(control<QPushButton>("BtnNoodstop")->text(), QStringLiteral("Noodstop"));
    // The status field keeps the report's look until the next one.
    QCOMPARE(control<ColourField>("TextFStatus")->text(), QStringLiteral("NOODSTOP"));
    QCOMPARE(control<ColourField>("TextFStatus")->background(), Colours::Red);
}

void TestWindowBedienen::relay_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("C1 06 02 00 01 44") << 0;
    QTest::newRow("C1 06 02 01 05 41") << 5;
    QTest::newRow("C1 06 02 01 30 74") << 48;
}

void TestWindowBedienen::relay()
{
    QFETCH(int, position);
    open();
    auto *box = control<QCheckBox>("CheckBRelais");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(box->isHidden());
    QVERIFY(!control<Panel>("RoundRectRelais")->isHidden());

    control<QSlider>("SliderRelais")->setValue(position);
    QCOMPARE(control<ColourField>("TextFRelais")->text(), QString::number(position));
    click("BtnRelais");
    QCOMPARE(main_->sent(), QByteArrayList {bytesOfCurrentTag().toHex(' ').toUpper()});
}

void TestWindowBedienen::polarity_data()
{
    QTest::addColumn<int>("field"); // 0 grey, 1 red, 2 dark green
    QTest::newRow("C1 04 01 01 45 | grey after opening") << 0;
    QTest::newRow("C1 04 01 00 44 | red") << 1;
    QTest::newRow("C1 04 01 01 45 | dark green") << 2;
}

void TestWindowBedienen::polarity()
{
    QFETCH(int, field);
    open();
    if (field > 0)
        window_->setPolarityFieldRed(field == 1);
    click("BtnBrugPoling");
    QCOMPARE(main_->sent(), QByteArrayList {bytesOfCurrentTag().toHex(' ').toUpper()});
}

void TestWindowBedienen::polarityFollowsTheAnswers()
{
    open();
    auto *field = control<ColourField>("TextFBrugPoling");
    click("BtnBrugPoling");
    // The button itself leaves the field alone; the answer toggles it.
    QCOMPARE(field->background(), PolarityGrey);
    main_->receive(QByteArray::fromHex("C1040045"));
    QCOMPARE(field->background(), Colours::Red);
    QVERIFY(main_->state.BrugPoling);
    click("BtnBrugPoling");
    main_->receive(QByteArray::fromHex("C1040045"));
    QCOMPARE(field->background(), Colours::DarkGreen);
    QVERIFY(!main_->state.BrugPoling);
    QCOMPARE(main_->sent(), (QByteArrayList {"C1 04 01 01 45", "C1 04 01 00 44"}));
}

void TestWindowBedienen::reopenedWindowShowsDesignDirection()
{
    open();
    click("BtnLinks");
    window_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    open();
    QCOMPARE(main_->state.DraaiRichting, 2);
    QCOMPARE(window_->ovalLinksFill(), Colours::PanelGrey);
    QCOMPARE(window_->ovalRechtsFill(), Colours::Yellow);
    main_->state.RvcOpen = true;
    click("BtnStart");
    QCOMPARE(main_->sent(), QByteArrayList {"C1 05 03 02 01 00 44"});
}

void TestWindowBedienen::captions_data()
{
    QTest::addColumn<int>("taal");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("huidig");
    QTest::addColumn<QString>("keer");
    QTest::addColumn<QString>("noodstop");
    QTest::addColumn<QString>("polarityField");
    QTest::addColumn<QString>("release");
    QTest::newRow("1 Dutch") << 1 << "RVC Bedienen"
                             << "Huidig"
                             << "Keren"
                             << "Noodstop"
                             << "Brug polariteit"
                             << "Noodstop opheffen";
    QTest::newRow("2 German") << 2 << "RVC Bedienen"
                              << "Ausfart"
                              << "Kehren"
                              << "Nothalt"
                              << "Polarität"
                              << "Nothalt aufheben";
    QTest::newRow("3 English") << 3 << "RVC control"
                               << "Current"
                               << "Turn"
                               << "Emergency stop"
                               << "Polarity"
                               << "Noodstop opheffen";
    QTest::newRow("4 French") << 4 << "Commande de la plaque tournante"
                              << "Actuelle"
                              << "\u00bd tour"
                              << "Arr\u00eat d'urgence"
                              << "Polarit\u00e9"
                              << "R\u00e9armer";
    QTest::newRow("5 unknown: design stays") << 5 << "RVC Bedienen"
                                             << "Huidig"
                                             << "Keer"
                                             << "Noodstop"
                                             << "BrugPoling"
                                             << "";
}

void TestWindowBedienen::captions()
{
    QFETCH(int, taal);
    QFETCH(QString, title);
    QFETCH(QString, huidig);
    QFETCH(QString, keer);
    QFETCH(QString, noodstop);
    QFETCH(QString, polarityField);
    QFETCH(QString, release);
    main_->state.Taal = taal;
    open();
    QCOMPARE(window_->windowTitle(), title);
    QCOMPARE(control<QLabel>("LabelHuidig")->text(), huidig);
    QCOMPARE(control<ColourField>("TextFHuidig")->accessibleName(), huidig);
    QCOMPARE(control<QPushButton>("BtnKeer")->text(), keer);
    QCOMPARE(control<QPushButton>("BtnNoodstop")->text(), noodstop);
    QCOMPARE(control<ColourField>("TextFBrugPoling")->text(), polarityField);
    QCOMPARE(window_->tekstOpheffenNoodstop(), release);
    QCOMPARE(window_->tekstNoodstop().isEmpty(), taal == 5);
    if (taal == 5)
        QCOMPARE(control<QPushButton>("BtnBrugPoling")->text(), QStringLiteral("Brug ompolen"));
}

void TestWindowBedienen::languageChangeShowsStopTextWhilePending()
{
    open();
    click("BtnNoodstop");
    QCOMPARE(control<QPushButton>("BtnNoodstop")->text(), QStringLiteral("Noodstop opheffen"));
    main_->state.Taal = 3;
    window_->Taal();
    QCOMPARE(control<QPushButton>("BtnNoodstop")->text(), QStringLiteral("Emergency stop"));
    QCOMPARE(main_->state.NoodstopStatus, 1);
}

void TestWindowBedienen::currentPositionMovesItsLabel()
{
    open();
    main_->receive(QByteArray::fromHex("C10A0200054C")); // stopped at 5
    QCOMPARE(control<ColourField>("TextFHuidig")->text(), QStringLiteral("5"));
    QCOMPARE(label(5), PositionLabelLayout::Current);
    main_->receive(QByteArray::fromHex("C10A0201064E")); // turning right, at 6
    QCOMPARE(label(5), PositionLabelLayout::Neutral);
    QCOMPARE(label(6), PositionLabelLayout::Current);
    QCOMPARE(control<ColourField>("TextFStatus")->text(), QStringLiteral(">>>"));
    QCOMPARE(control<ColourField>("TextFStatus")->background(), Colours::DarkGreen);
}

void TestWindowBedienen::invalidCurrentTextLeavesLabels()
{
    open();
    window_->showCurrentPosition(7);
    window_->showCurrentPosition(0);
    window_->showCurrentPosition(60);
    QCOMPARE(label(7), PositionLabelLayout::Current);
    QCOMPARE(control<ColourField>("TextFHuidig")->text(), QStringLiteral("60"));
}

void TestWindowBedienen::sameLabelForCurrentAndTarget()
{
    open();
    window_->showCurrentPosition(12);
    control<QSlider>("SliderDoel")->setValue(12);
    QCOMPARE(label(12), PositionLabelLayout::Target);
    control<QSlider>("SliderDoel")->setValue(13);
    // The target handler knows nothing of the current position.
    QCOMPARE(label(12), PositionLabelLayout::Neutral);
    QCOMPARE(label(13), PositionLabelLayout::Target);
    QCOMPARE(control<ColourField>("TextFHuidig")->text(), QStringLiteral("12"));
}

void TestWindowBedienen::labelMemoriesOutliveTheWindow()
{
    open();
    window_->showCurrentPosition(14);
    window_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    open();
    QCOMPARE(label(14), QColor(128, 128, 128));
    window_->showCurrentPosition(20);
    // The old window's label is reset in the new one, to the neutral colour.
    QCOMPARE(label(14), PositionLabelLayout::Neutral);
    QCOMPARE(label(20), PositionLabelLayout::Current);
}

void TestWindowBedienen::reportRepaintsTheDisc()
{
    open();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    auto *canvas = control<CanvasDraaiSchijf>("CanvasDraaiSchijf");
    // Let the first paint of the new window go by before watching.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    PaintedRegion painted(canvas);

    main_->receive(QByteArray::fromHex("C10A02000D44")); // stopped at 13
    QCOMPARE(main_->state.DraaiPositieHuidig, 13);
    // The bridge turns about the centre, so the whole disc has to be drawn
    // again, not only the position label that changed colour.
    QTRY_VERIFY((QRegion(canvas->rect()) - painted.region).isEmpty());

    // At 13 the cabin end points to twelve o'clock.
    const QImage shown = canvas->grab().toImage();
    const QColor cabin = shown.pixelColor(154 - 19, 155 - 62);
    QVERIFY(qAbs(cabin.red() - 192) <= 8 && qAbs(cabin.green() - 192) <= 8 && qAbs(cabin.blue() - 192) <= 8);
}

QTEST_MAIN(TestWindowBedienen)
#include "tst_windowbedienen.moc"
