#include <tests/support/FakeMainWindow.h>

#include <link/Protocol.h>
#include <settings/SettingsCatalogue.h>
#include <settings/WindowRVCInstellen.h>
#include <tests/support/RecordingDesktop.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>

using SettingsCatalogue::Parameter;

namespace {

const QStringList FieldsInScreenOrder {
    "TextFSnelheidMinimum",  "TextFSnelheidMaximum",   "TextFOptrekAfrem",      "TextFAfremPositie",
    "TextFCorrectieEind",    "TextFKickstartSnelheid", "TextFKickStartDuur",    "TextFPWM",
    "TextFVertragingStart",  "TextFVertragingBel",     "TextFVertragingSensor", "TextFVertragingEind",
    "TextFVertragingPWMUit",
};

} // namespace

class TestWindowRVCInstellen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sizeIsFixedWithoutMinimiseOrMaximise();
    void rowsCarryTheirNamesRangesAndSizes_data();
    void rowsCarryTheirNamesRangesAndSizes();
    void rowsAppearInScreenOrder();

    void textsAtOpeningWhileNotConnected_data();
    void textsAtOpeningWhileNotConnected();
    void openingDisablesMainButtonsAndMarksWindowOpen();
    void openingWhileConnectedSendsVersionRequestAndQueuesBlocks();

    void saveWithoutFetchSendsInitialBlocks();
    void saveWhileNotConnectedShowsMessageAndQueuesNothing();
    void fetchTwiceQueuesSixRows();
    void fetchWhileNotConnectedDoesNothing();
    void setsGoInWholeOrNotAtAll_data();
    void setsGoInWholeOrNotAtAll();

    void applyBlockA_data();
    void applyBlockA();
    void applyBlockBClampsDelays();
    void showVersionWritesVersionField();

    void draggingMinimumAboveMaximumCarriesMaximum();
    void draggingMaximumBelowMinimumCarriesMinimum();
    void pwmSliderIgnoresKeyboardSteps();

    void taalRelabelsAndRenamesForScreenReaders();
    void taalWithoutCaptionsKeepsCurrentTexts();
    void openingWithoutCaptionsShowsInitialTexts();

    void closeRestoresMainWindow();

private:
    WindowRVCInstellen &open();
    template<class T> T *control(const char *name)
    {
        auto *found = window_->findChild<T *>(QLatin1StringView(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QSlider *slider(Parameter p) { return control<QSlider>(SettingsCatalogue::info(p).slider); }
    QString fieldText(Parameter p) { return control<QLineEdit>(SettingsCatalogue::info(p).field)->text(); }

    std::unique_ptr<FakeMainWindow> main_;
    std::unique_ptr<RecordingDesktop> desktop_;
    WindowRVCInstellen *window_ = nullptr;
};

void TestWindowRVCInstellen::init()
{
    main_ = std::make_unique<FakeMainWindow>();
    desktop_ = std::make_unique<RecordingDesktop>();
}

void TestWindowRVCInstellen::cleanup()
{
    main_->registry.close<WindowRVCInstellen>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window_ = nullptr;
    desktop_.reset();
    main_.reset();
}

WindowRVCInstellen &TestWindowRVCInstellen::open()
{
    window_ = &main_->registry.reach<WindowRVCInstellen>();
    return *window_;
}

void TestWindowRVCInstellen::sizeIsFixedWithoutMinimiseOrMaximise()
{
    open();
    QCOMPARE(window_->minimumSize(), QSize(448, 598));
    QCOMPARE(window_->maximumSize(), QSize(448, 598));
    QVERIFY(!window_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window_->windowFlags().testFlag(Qt::WindowFullscreenButtonHint));
    QVERIFY(window_->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    auto *version = control<QLineEdit>("TextFVersieRVC");
    QVERIFY(version->isReadOnly());
    QCOMPARE(version->width(), 258);
    QCOMPARE(control<QPushButton>("BtnHaalWaardenOp")->size(), QSize(192, 20));
    QCOMPARE(control<QPushButton>("BtnBewaarInstellingen")->size(), QSize(192, 20));
    for (const char *group : {"Rectangle1", "RoundRectangle2", "RoundRectangle1", "RoundRectangle3"})
        QCOMPARE(control<QWidget>(group)->width(), 444);
}

void TestWindowRVCInstellen::rowsCarryTheirNamesRangesAndSizes_data()
{
    QTest::addColumn<int>("parameter");
    for (const SettingsCatalogue::ParameterInfo &p : SettingsCatalogue::all())
        QTest::newRow(p.name) << static_cast<int>(p.id);
}

void TestWindowRVCInstellen::rowsCarryTheirNamesRangesAndSizes()
{
    QFETCH(int, parameter);
    const SettingsCatalogue::ParameterInfo &p = SettingsCatalogue::info(static_cast<Parameter>(parameter));
    open();
    auto *label = control<QLabel>(p.label);
    auto *sdr = control<QSlider>(p.slider);
    auto *field = control<QLineEdit>(p.field);

    QCOMPARE(label->width(), 230);
    QCOMPARE(sdr->width(), 117);
    QCOMPARE(field->width(), 46);
    QCOMPARE(sdr->orientation(), Qt::Horizontal);
    QCOMPARE(sdr->minimum(), p.minimum);
    QCOMPARE(sdr->maximum(), p.maximum);
    QVERIFY(sdr->hasTracking());
    QCOMPARE(sdr->tickPosition(), QSlider::NoTicks);
    QVERIFY(field->isReadOnly());
    QVERIFY(field->alignment().testFlag(Qt::AlignRight));
    QVERIFY(!label->text().isEmpty());
    QCOMPARE(sdr->accessibleName(), label->text());
    QCOMPARE(field->accessibleName(), label->text());
}

void TestWindowRVCInstellen::rowsAppearInScreenOrder()
{
    open();
    int previousTop = -1;
    for (const QString &name : FieldsInScreenOrder) {
        auto *field = window_->findChild<QLineEdit *>(name);
        QVERIFY2(field, qPrintable(name));
        const int top = field->mapTo(window_, QPoint(0, 0)).y();
        QVERIFY2(top > previousTop, qPrintable(name));
        previousTop = top;
    }
    QVERIFY(control<QLabel>("LblVertragingEindafschakelen")->wordWrap());
}

void TestWindowRVCInstellen::textsAtOpeningWhileNotConnected_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    const QStringList texts {"50%",   "50%",  "0.3s", "3",     "0%",   "50%", "1.0s",
                             "15kHz", "0.0s", "0.0s", "12.7s", "5.0s", "5.0s"};
    for (qsizetype i = 0; i < FieldsInScreenOrder.size(); ++i)
        QTest::newRow(qPrintable(FieldsInScreenOrder[i])) << FieldsInScreenOrder[i] << texts[i];
}

void TestWindowRVCInstellen::textsAtOpeningWhileNotConnected()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    open();
    QCOMPARE(window_->findChild<QLineEdit *>(field)->text(), text);
    QCOMPARE(control<QLineEdit>("TextFVersieRVC")->text(), QString());
    QCOMPARE(main_->sendCalls, 0);
    QVERIFY(main_->state.BufferUit.isEmpty());
    QVERIFY(desktop_->messages.isEmpty());
}

void TestWindowRVCInstellen::openingDisablesMainButtonsAndMarksWindowOpen()
{
    open();
    QVERIFY(!main_->navigationButtonEnabled(MainWindowAccess::NavigationButton::Instellen));
    QVERIFY(!main_->closeButtonEnabled);
    QVERIFY(main_->state.SchermInstellenRVC);
    QVERIFY(window_->isVisible());
    // The Dutch captions replace the design texts at opening.
    QCOMPARE(window_->windowTitle(), QStringLiteral("RVC Instellen"));
    QCOMPARE(control<QLabel>("LblAfremPositie")->text(), QStringLiteral("Aantal posities bij afremmen"));
}

void TestWindowRVCInstellen::openingWhileConnectedSendsVersionRequestAndQueuesBlocks()
{
    main_->state.RvcOpen = true;
    open();
    QCOMPARE(main_->sendCalls, 1);
    QCOMPARE(main_->sent(), QByteArrayList {"C1 14 00 55"});
    QCOMPARE(main_->drainQueue(), (QByteArrayList {"C1 33 00 72", "C1 34 00 75"}));
}

void TestWindowRVCInstellen::saveWithoutFetchSendsInitialBlocks()
{
    open();
    main_->state.RvcOpen = true;
    QTest::mouseClick(control<QPushButton>("BtnBewaarInstellingen"), Qt::LeftButton);
    QCOMPARE(main_->sendCalls, 1);
    QCOMPARE(main_->sent(), QByteArrayList {"C1 33 08 32 32 03 14 03 32 0A 0F 59"});
    QCOMPARE(main_->drainQueue(), QByteArrayList {"C1 34 05 00 00 7F 32 32 0F"});
    QVERIFY(desktop_->messages.isEmpty());
}

void TestWindowRVCInstellen::saveWhileNotConnectedShowsMessageAndQueuesNothing()
{
    open();
    slider(Parameter::KickstartDuur)->setValue(4);
    QTest::mouseClick(control<QPushButton>("BtnBewaarInstellingen"), Qt::LeftButton);
    QCOMPARE(desktop_->messages, QStringList {"Zet eerst de RVC aan!"});
    QCOMPARE(main_->sendCalls, 0);
    QVERIFY(main_->state.BufferUit.isEmpty());
    QCOMPARE(slider(Parameter::KickstartDuur)->value(), 4);
}

void TestWindowRVCInstellen::fetchTwiceQueuesSixRows()
{
    open();
    main_->state.RvcOpen = true;
    auto *fetch = control<QPushButton>("BtnHaalWaardenOp");
    QTest::mouseClick(fetch, Qt::LeftButton);
    QTest::mouseClick(fetch, Qt::LeftButton);
    QCOMPARE(main_->sendCalls, 2);
    const QByteArrayList all = main_->sent() + main_->drainQueue();
    QCOMPARE(
        all,
        (QByteArrayList {"C1 14 00 55", "C1 33 00 72", "C1 34 00 75", "C1 14 00 55", "C1 33 00 72", "C1 34 00 75"}));
}

void TestWindowRVCInstellen::fetchWhileNotConnectedDoesNothing()
{
    open();
    QTest::mouseClick(control<QPushButton>("BtnHaalWaardenOp"), Qt::LeftButton);
    QCOMPARE(main_->sendCalls, 0);
    QVERIFY(main_->state.BufferUit.isEmpty());
    QVERIFY(desktop_->messages.isEmpty());
}

void TestWindowRVCInstellen::setsGoInWholeOrNotAtAll_data()
{
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QByteArrayList>("queuedRows");
    QTest::addColumn<QStringList>("messages");
    const QByteArray saveA = "C1 33 08 32 32 03 14 03 32 0A 0F 59";
    const QByteArray saveB = "C1 34 05 00 00 7F 32 32 0F";
    const QStringList refused {"Zet eerst de RVC aan!"};
    QTest::newRow("room for both: save in, fetch refused") << 8 << QByteArrayList {saveA, saveB} << refused;
    QTest::newRow("room for one: both refused") << 9 << QByteArrayList {} << (refused + refused);
    QTest::newRow("full: both refused") << 10 << QByteArrayList {} << (refused + refused);
}

void TestWindowRVCInstellen::setsGoInWholeOrNotAtAll()
{
    QFETCH(int, waiting);
    QFETCH(QByteArrayList, queuedRows);
    QFETCH(QStringList, messages);
    open();
    main_->state.RvcOpen = true;
    main_->clearSent();
    main_->drainQueue();
    // The RVC has stopped answering: older rows pile up.
    for (int i = 0; i < waiting; ++i)
        QVERIFY(main_->state.BufferUit.append(Protocol::CmdStatusVragen));
    const int sendCallsBefore = main_->sendCalls;

    QTest::mouseClick(control<QPushButton>("BtnBewaarInstellingen"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("BtnHaalWaardenOp"), Qt::LeftButton);

    QCOMPARE(desktop_->messages, messages);
    // Only a press that queued its set sends (the oldest row).
    QCOMPARE(main_->sendCalls - sendCallsBefore, queuedRows.isEmpty() ? 0 : 1);
    QByteArrayList rows = main_->sent() + main_->drainQueue();
    rows.removeAll("C1 03 00 42");
    QCOMPARE(rows, queuedRows);
}

void TestWindowRVCInstellen::applyBlockA_data()
{
    QTest::addColumn<int>("previousMinimum");
    QTest::addColumn<int>("previousMaximum");
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QStringList>("texts");
    // All in byte order.
    QTest::newRow("speeds 80 60 end at 60 60")
        << 50 << 50 << QList<int> {80, 60, 3, 20, 3, 50, 10, 15} << QList<int> {60, 60, 3, 0, 3, 50, 10, 15}
        << QStringList {"60%", "60%", "0.3s", "0%", "3", "50%", "1.0s", "15kHz"};
    QTest::newRow("speeds 60 80 after 10 20 end as received")
        << 10 << 20 << QList<int> {60, 80, 3, 20, 3, 50, 10, 15} << QList<int> {60, 80, 3, 0, 3, 50, 10, 15}
        << QStringList {"60%", "80%", "0.3s", "0%", "3", "50%", "1.0s", "15kHz"};
    QTest::newRow("bytes 127 clamp to the top")
        << 50 << 50 << QList<int>(8, 127) << QList<int> {100, 100, 6, 20, 4, 100, 20, 20}
        << QStringList {"100%", "100%", "0.6s", "20%", "4", "100%", "2.0s", "20kHz"};
    QTest::newRow("bytes 0 clamp to the bottom")
        << 50 << 50 << QList<int>(8, 0) << QList<int> {0, 0, 0, -20, 1, 0, 0, 1}
        << QStringList {"0%", "0%", "0.0s", "-20%", "1", "0%", "0.0s", "1kHz"};
}

void TestWindowRVCInstellen::applyBlockA()
{
    QFETCH(int, previousMinimum);
    QFETCH(int, previousMaximum);
    QFETCH(QList<int>, bytes);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, texts);
    open();
    slider(Parameter::SnelheidMinimum)->setValue(previousMinimum);
    slider(Parameter::SnelheidMaximum)->setValue(previousMaximum);
    QCOMPARE(slider(Parameter::SnelheidMinimum)->value(), previousMinimum);

    SettingsCatalogue::BlockA received {};
    std::copy(bytes.begin(), bytes.end(), received.begin());
    window_->applyBlockA(received);

    const auto params = SettingsCatalogue::parameters(SettingsCatalogue::Block::A);
    for (size_t i = 0; i < params.size(); ++i) {
        QCOMPARE(slider(params[i].id)->value(), values[qsizetype(i)]);
        QCOMPARE(fieldText(params[i].id), texts[qsizetype(i)]);
    }
}

void TestWindowRVCInstellen::applyBlockBClampsDelays()
{
    open();
    window_->applyBlockB({0, 1, 127, 128, 200});
    const auto params = SettingsCatalogue::parameters(SettingsCatalogue::Block::B);
    const QList<int> values {0, 1, 127, 127, 127};
    const QStringList texts {"0.0s", "0.1s", "12.7s", "12.7s", "12.7s"};
    for (size_t i = 0; i < params.size(); ++i) {
        QCOMPARE(slider(params[i].id)->value(), values[qsizetype(i)]);
        QCOMPARE(fieldText(params[i].id), texts[qsizetype(i)]);
    }
}

void TestWindowRVCInstellen::showVersionWritesVersionField()
{
    open();
    window_->showVersion(QStringLiteral("Versie: 1,4 Build: 12"));
    QCOMPARE(control<QLineEdit>("TextFVersieRVC")->text(), QStringLiteral("Versie: 1,4 Build: 12"));
}

void TestWindowRVCInstellen::draggingMinimumAboveMaximumCarriesMaximum()
{
    open();
    QSlider *minimum = slider(Parameter::SnelheidMinimum);
    minimum->setSliderDown(true);
    minimum->setSliderPosition(70);
    // Still held: the change has already gone through.
    QCOMPARE(minimum->value(), 70);
    QCOMPARE(slider(Parameter::SnelheidMaximum)->value(), 70);
    QCOMPARE(fieldText(Parameter::SnelheidMinimum), QStringLiteral("70%"));
    QCOMPARE(fieldText(Parameter::SnelheidMaximum), QStringLiteral("70%"));
    minimum->setSliderDown(false);

    minimum->setValue(40);
    QCOMPARE(slider(Parameter::SnelheidMaximum)->value(), 70);
}

void TestWindowRVCInstellen::draggingMaximumBelowMinimumCarriesMinimum()
{
    open();
    QSlider *maximum = slider(Parameter::SnelheidMaximum);
    maximum->setSliderDown(true);
    maximum->setSliderPosition(20);
    QCOMPARE(slider(Parameter::SnelheidMinimum)->value(), 20);
    QCOMPARE(fieldText(Parameter::SnelheidMinimum), QStringLiteral("20%"));
    QCOMPARE(fieldText(Parameter::SnelheidMaximum), QStringLiteral("20%"));
    maximum->setSliderDown(false);
}

void TestWindowRVCInstellen::pwmSliderIgnoresKeyboardSteps()
{
    open();
    QSlider *pwm = slider(Parameter::PWM);
    QCOMPARE(pwm->singleStep(), 0);
    QCOMPARE(pwm->pageStep(), 0);
    QTest::keyClick(pwm, Qt::Key_Right);
    QTest::keyClick(pwm, Qt::Key_PageUp);
    QCOMPARE(pwm->value(), 15);
    QCOMPARE(fieldText(Parameter::PWM), QStringLiteral("15kHz"));

    QSlider *delay = slider(Parameter::VertragingEind);
    QTest::keyClick(delay, Qt::Key_Right);
    QCOMPARE(delay->value(), 51);
    QTest::keyClick(delay, Qt::Key_PageUp);
    QCOMPARE(delay->value(), 71);
    QCOMPARE(fieldText(Parameter::VertragingEind), QStringLiteral("7.1s"));
}

void TestWindowRVCInstellen::taalRelabelsAndRenamesForScreenReaders()
{
    open();
    main_->state.Taal = 2;
    window_->Taal();
    QCOMPARE(window_->windowTitle(), QStringLiteral("RVC Einstellen"));
    QCOMPARE(control<QLabel>("LblMinimumSnelheid")->text(), QStringLiteral("Mindestgeschwindigkeit"));
    QCOMPARE(control<QPushButton>("BtnHaalWaardenOp")->text(), QStringLiteral("Werte erhalten"));
    QCOMPARE(slider(Parameter::SnelheidMinimum)->accessibleName(), QStringLiteral("Mindestgeschwindigkeit"));
    QCOMPARE(control<QLineEdit>("TextFSnelheidMinimum")->accessibleName(), QStringLiteral("Mindestgeschwindigkeit"));
    QCOMPARE(control<QLineEdit>("TextFVersieRVC")->accessibleName(), QStringLiteral("RVC Software Version"));
}

void TestWindowRVCInstellen::taalWithoutCaptionsKeepsCurrentTexts()
{
    open();
    main_->state.Taal = 3;
    window_->Taal();
    main_->state.Taal = 5;
    window_->Taal();
    QCOMPARE(window_->windowTitle(), QStringLiteral("RVC configure"));
    QCOMPARE(control<QLabel>("LblVertragingBel")->text(), QStringLiteral("Bell duration"));
    QCOMPARE(slider(Parameter::VertragingBel)->accessibleName(), QStringLiteral("Bell duration"));
}

void TestWindowRVCInstellen::openingWithoutCaptionsShowsInitialTexts()
{
    main_->state.Taal = 5;
    open();
    QCOMPARE(window_->windowTitle(), QStringLiteral("Instellen van de RVC"));
    QCOMPARE(control<QLabel>("LblVersieRVC")->text(), QStringLiteral("Versie RVC"));
    QCOMPARE(control<QLabel>("LblAfremPositie")->text(), QStringLiteral("Aantal posties bij afremmen"));
    QCOMPARE(control<QLabel>("LblVertragingEindafschakelen")->text(),
             QStringLiteral("Duur vertraging uitschakelen spanning van de brug"));
    QCOMPARE(slider(Parameter::VertragingPWMUit)->accessibleName(),
             QStringLiteral("Duur vertraging uitschakelen spanning van de brug"));
}

void TestWindowRVCInstellen::closeRestoresMainWindow()
{
    main_->state.RvcOpen = true;
    open();
    slider(Parameter::VertragingSensor)->setValue(3);
    const int sentBefore = main_->sendCalls;
    window_->close();
    QVERIFY(!main_->state.SchermInstellenRVC);
    QVERIFY(main_->navigationButtonEnabled(MainWindowAccess::NavigationButton::Instellen));
    QVERIFY(main_->closeButtonEnabled);
    QCOMPARE(main_->registry.existing<WindowRVCInstellen>(), nullptr);
    QCOMPARE(main_->sendCalls, sentBefore);

    // The next opening starts from the initial values again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open();
    QCOMPARE(slider(Parameter::VertragingSensor)->value(), 127);
}

QTEST_MAIN(TestWindowRVCInstellen)
#include "tst_windowrvcinstellen.moc"
