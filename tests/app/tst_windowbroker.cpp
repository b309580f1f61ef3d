// The broker window and the turntables of a broker in the port list: the
// settings read from and written to the preferences file (never the
// password), TLS with its certificate files picked in the file dialog, a
// broker for one start only, its captions in every language, and the port
// list filled from a real broker without waiting on it.
#include <app/BrokerFeature.h>
#include <app/Preferences.h>
#include <app/WindowMain.h>
#include <fixtures/BrokerProcess.h>
#include <tests/mqtt/MqttProbe.h>
#include <tests/support/CaptionTexts.h>
#include <tests/support/ControlLookup.h>
#include <tests/support/FakeSerialPort.h>
#include <tests/support/RecordingDesktop.h>
#include <tests/support/RigStep.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Milliseconds; the bound for starting a broker or probe and for each QTRY wait on a real broker,
// while a port-list press must answer in well under it.
constexpr int Patience = 30000;

using ControlLookup::child;
using ControlLookup::topLevel;

QByteArray preferencesText()
{
    QFile file(Preferences::filePath());
    // An empty array means there is no file, which after init's removal is how the tests check
    // that nothing was written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writePreferences(const QByteArray &text)
{
    QFile file(Preferences::filePath());
    // Creates the preferences folder first, since a fresh test location may not have it, and
    // reports success only when every byte was written.
    return QDir().mkpath(Preferences::folder()) && file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The main window as rvc-config starts it, on a port that goes nowhere.
struct Rig
{
    // The options carry a broker given for one start only, and are empty by default.
    explicit Rig(const BrokerFeature::StartOptions &options = {})
    {
        main.show();
        BrokerFeature::install(main, options);
    }

    QWidget *openBrokerWindow()
    {
        // Goes through the main window's broker button, as a user would; the result is null when
        // no broker window is open.
        QTest::mouseClick(child(&main, "PushbBroker"), Qt::LeftButton);
        return topLevel(QStringLiteral("WindowBroker"));
    }

    // What a press on the port list shows.
    QStringList portRows()
    {
        auto *ports = child<QComboBox>(&main, "ComboBSerialPort");
        // The press opens the popup, and the rows are read straight away, so they are what the
        // list held at the moment of the press. The popup is closed again, so the next press opens
        // it afresh.
        QTest::mousePress(ports, Qt::LeftButton);
        QStringList rows;
        for (int row = 0; row < ports->count(); ++row)
            rows << ports->itemText(row);
        ports->hidePopup();
        return rows;
    }

    // Declared before main, so it is built first and destroyed last.
    RecordingDesktop desktop;
    WindowMain main {std::make_unique<FakeSerialPort>()};
};

void type(QWidget *window, const char *field, const QString &text)
{
    auto *edit = child<QLineEdit>(window, field);
    // Selecting everything first makes the typed text replace what the field held instead of being
    // added to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QString status(QWidget *window)
{
    return child<QLabel>(window, "LabelBrokerStatus")->text();
}

// A click on the box itself: the check box is as wide as the window, and
// only its box and caption take a click.
void clickTls(QWidget *window)
{
    auto *box = child<QCheckBox>(window, "CheckBTls");
    // x = 6 lands inside the box at the left edge; half the height keeps the point inside it
    // vertically.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// A file the window can read, as a certificate file it is given must be.
QString readableFile(const QTemporaryDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // Only a certificate's first line is written, because the window needs a readable file, not a
    // valid one. An empty path on failure lets the caller's isEmpty check stop the test.
    return file.open(QIODevice::WriteOnly) && file.write("-----BEGIN CERTIFICATE-----\n") > 0 ? path : QString();
}

// Index i of both arrays is the same file: CA file, client certificate, key. The files column of
// wrongEntriesAreRefused follows this order.
const char *const FileFields[] = {"TextFCaBestand", "TextFCertificaat", "TextFSleutel"};
const char *const BrowseButtons[] = {"PushBCaBestand", "PushBCertificaat", "PushBSleutel"};

} // namespace

class TestWindowBroker : public QObject
{
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test folders, so preferences found through it stay away
    // from a user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Every test starts with no preferences file, so preferencesText() is empty until the code
    // under test writes one.
    void init() { QFile::remove(Preferences::filePath()); }
    void cleanup()
    {
        // Closes windows a test left open, such as a broker window after a failed check, so
        // topLevel() in the next test finds only its own.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
    }
    void settingsAreWrittenWithoutThePassword();
    void rememberedSettingsFillTheWindow();
    void tlsSettingsAreWrittenAndReadBack();
    void wrongEntriesAreRefused_data();
    void wrongEntriesAreRefused();
    void brokerForOneStartIsNotRemembered_data();
    void brokerForOneStartIsNotRemembered();
    void captionsInEveryLanguage_data();
    void captionsInEveryLanguage();
    void turntablesOfTheBrokerJoinThePortList();
    void statusSaysWhyTheBrokerCannotBeHad();
};

void TestWindowBroker::settingsAreWrittenWithoutThePassword()
{
    Rig rig;
    QWidget *window = rig.openBrokerWindow();
    QVERIFY(window);
    // The broker button stays disabled while its window is open and is enabled again after saving.
    QVERIFY(!child(&rig.main, "PushbBroker")->isEnabled());
    QCOMPARE(child<QLineEdit>(window, "TextFBrokerAdres")->text(), QString());
    QCOMPARE(child<QLineEdit>(window, "TextFRoot")->text(), QStringLiteral("rvc"));
    QCOMPARE(child<QLineEdit>(window, "TextFWachtwoord")->echoMode(), QLineEdit::Password);
    // host:port typed in one field is stored as separate host and port entries.
    type(window, "TextFBrokerAdres", QStringLiteral("layout.local:1884"));
    type(window, "TextFGebruiker", QStringLiteral("config"));
    type(window, "TextFWachtwoord", QStringLiteral("secret-turn"));
    type(window, "TextFRoot", QStringLiteral("club/rvc"));
    QTest::mouseClick(child(window, "PushBBewaren"), Qt::LeftButton);
    QVERIFY(!topLevel(QStringLiteral("WindowBroker")));
    QVERIFY(child(&rig.main, "PushbBroker")->isEnabled());

    const QByteArray written = preferencesText();
    // Compact JSON with keys in alphabetical order, holding the language and last-port entries
    // beside the broker ones; any change in key names or order breaks this comparison.
    QCOMPARE(written,
             QByteArray(R"({"Broker gebruiker":"config","Broker host":"layout.local","Broker poort":1884,)"
                        R"("Broker root":"club/rvc","Laatste com poort":-1,"Taal":1})"));
    QVERIFY(!written.contains("secret"));
    // A language picked afterwards keeps the broker in the file.
    QTest::mouseClick(child(&rig.main, "CanvasUK"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(preferencesText().contains(R"("Broker host":"layout.local")"));
    QVERIFY(preferencesText().contains(R"("Taal":3)"));

    // The password stays for this run, and is offered again.
    window = rig.openBrokerWindow();
    QCOMPARE(child<QLineEdit>(window, "TextFWachtwoord")->text(), QStringLiteral("secret-turn"));
    // Host and port come back joined into one address.
    QCOMPARE(child<QLineEdit>(window, "TextFBrokerAdres")->text(), QStringLiteral("layout.local:1884"));

    // No address: no broker, and nothing of one in the file.
    child<QLineEdit>(window, "TextFBrokerAdres")->clear();
    QTest::mouseClick(child(window, "PushBBewaren"), Qt::LeftButton);
    // An empty address removes every Broker key, not only the host.
    QVERIFY(!preferencesText().contains("Broker"));
}

void TestWindowBroker::rememberedSettingsFillTheWindow()
{
    // Written before the Rig exists, so the main window finds the file when it starts.
    QVERIFY(
        writePreferences(R"({"Taal":1,"Broker host":"192.0.2.7","Broker gebruiker":"club","Broker root":"x/rvc"})"));
    Rig rig;
    QWidget *window = rig.openBrokerWindow();
    // The file holds no port, so the address shows the host alone.
    QCOMPARE(child<QLineEdit>(window, "TextFBrokerAdres")->text(), QStringLiteral("192.0.2.7"));
    QCOMPARE(child<QLineEdit>(window, "TextFGebruiker")->text(), QStringLiteral("club"));
    // The password is never in the file, so a new start has none to offer.
    QCOMPARE(child<QLineEdit>(window, "TextFWachtwoord")->text(), QString());
    QCOMPARE(child<QLineEdit>(window, "TextFRoot")->text(), QStringLiteral("x/rvc"));
    // Cancel leaves everything as it was.
    type(window, "TextFBrokerAdres", QStringLiteral("elsewhere"));
    QTest::mouseClick(child(window, "PushBAnnuleren"), Qt::LeftButton);
    QVERIFY(!topLevel(QStringLiteral("WindowBroker")));
    // Cancel wrote nothing: the file still holds the old host, and the reopened window shows it
    // too.
    QVERIFY(preferencesText().contains("192.0.2.7"));
    window = rig.openBrokerWindow();
    QCOMPARE(child<QLineEdit>(window, "TextFBrokerAdres")->text(), QStringLiteral("192.0.2.7"));
}

void TestWindowBroker::tlsSettingsAreWrittenAndReadBack()
{
    // The files live in a temporary folder removed when the test ends. The second start below runs
    // inside this test, so the paths still exist for it.
    QTemporaryDir folder;
    const QString ca = readableFile(folder, QStringLiteral("layout-ca.crt"));
    const QString certificate = readableFile(folder, QStringLiteral("desk.crt"));
    const QString key = readableFile(folder, QStringLiteral("desk.key"));
    QVERIFY(!ca.isEmpty() && !certificate.isEmpty() && !key.isEmpty());
    // Every browse dialog must be opened with this one filter, checked once per dialog below.
    const QString filter = QStringLiteral("Certificaten en sleutels (*.crt *.pem *.cer *.key);;Alle bestanden (*)");
    {
        // This Rig lives only in this block; its end stands for quitting, and the Rig after the
        // block stands for the next start.
        Rig rig;
        QWidget *window = rig.openBrokerWindow();
        QVERIFY(!child<QCheckBox>(window, "CheckBTls")->isChecked());
        // Of no use without TLS, and seen to be so.
        for (const char *name : FileFields)
            QVERIFY2(!child(window, name)->isEnabled(), name);
        type(window, "TextFBrokerAdres", QStringLiteral("layout.local"));
        clickTls(window);
        // Three answers for three dialogs, taken in turn by the browse buttons in BrowseButtons
        // order.
        rig.desktop.filesToChoose = QStringList {ca, certificate, key};
        for (const char *name : BrowseButtons)
            QTest::mouseClick(child(window, name), Qt::LeftButton);
        // The desktop records one filter for each dialog opened.
        QCOMPARE(rig.desktop.filters, QStringList(3, filter));
        // A dialog cancelled leaves the field as it was.
        QTest::mouseClick(child(window, "PushBCaBestand"), Qt::LeftButton);
        QStringList shown;
        for (const char *name : FileFields)
            shown << child<QLineEdit>(window, name)->text();
        QCOMPARE(shown, (QStringList {ca, certificate, key}));
        QTest::mouseClick(child(window, "PushBBewaren"), Qt::LeftButton);
        QVERIFY(!topLevel(QStringLiteral("WindowBroker")));

        // No port typed: TLS's own.
        BrokerSettings expected;
        expected.host = QStringLiteral("layout.local");
        // Worked: no port was typed and TLS is on, so 8883; with TLS off it becomes 1883, as
        // checked at the end.
        expected.port = 8883;
        expected.tls = true;
        expected.caFile = ca;
        expected.certFile = certificate;
        expected.keyFile = key;
        QCOMPARE(rig.main.rememberedBroker(), expected);
        // The file names each certificate file, and with sorted keys the TLS entries fall among
        // the broker ones. The root rvc is written even though it was never typed.
        QCOMPARE(preferencesText(),
                 QStringLiteral(R"({"Broker CA-bestand":"%1","Broker TLS":true,)"
                                R"("Broker certificaat":"%2","Broker host":"layout.local",)"
                                R"("Broker poort":8883,"Broker root":"rvc","Broker sleutel":"%3",)"
                                R"("Laatste com poort":-1,"Taal":1})")
                     .arg(ca, certificate, key)
                     .toUtf8());
    }

    // The next start offers them again, and TLS taken off keeps the files
    // for later but uses the plain port.
    Rig rig;
    QWidget *window = rig.openBrokerWindow();
    QCOMPARE(child<QLineEdit>(window, "TextFBrokerAdres")->text(), QStringLiteral("layout.local"));
    QVERIFY(child<QCheckBox>(window, "CheckBTls")->isChecked());
    QCOMPARE(child<QLineEdit>(window, "TextFSleutel")->text(), key);
    QVERIFY(child(window, "PushBSleutel")->isEnabled());
    // Taking TLS off disables the file fields again but keeps their text.
    clickTls(window);
    QVERIFY(!child(window, "TextFSleutel")->isEnabled());
    QTest::mouseClick(child(window, "PushBBewaren"), Qt::LeftButton);
    // No port was typed, so the plain default port replaces 8883.
    QCOMPARE(rig.main.rememberedBroker().port, 1883);
    QVERIFY(!rig.main.rememberedBroker().tls);
    // The TLS entry is left out rather than written as false, while the CA path stays for later.
    QVERIFY(!preferencesText().contains("TLS"));
    QVERIFY(preferencesText().contains(ca.toUtf8()));
}

void TestWindowBroker::wrongEntriesAreRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("root");
    // Without TLS, the files are kept unjudged.
    QTest::addColumn<bool>("tls");
    // CA file, client certificate, key.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("told");
    // Three empty file fields, for rows without TLS.
    const QStringList none {QString(), QString(), QString()};
    const QString badAddress = QStringLiteral("Ongeldig adres: geef een host of host:poort.");
    const QString badRoot = QStringLiteral("Ongeldige topic-root: niveaus gescheiden door '/', zonder + of #.");
    const QString pairing = QStringLiteral("Geef het clientcertificaat samen met zijn sleutel, of geen van beide.");
    QTest::newRow("space in the host") << "layout local"
                                       << "rvc" << false << none << badAddress;
    // 70000 is above the largest TCP port, 65535.
    QTest::newRow("port out of range") << "layout:70000"
                                       << "rvc" << false << none << badAddress;
    QTest::newRow("wildcard in the root") << "layout"
                                          << "rvc/#" << false << none << badRoot;
    // Topics under $SYS belong to the broker itself.
    QTest::newRow("root of the broker's own") << "layout"
                                              << "$SYS" << false << none << badRoot;
    // A CA file alone passes, as the last row shows, but a certificate and a key must come as a
    // pair.
    QTest::newRow("certificate without its key")
        << "layout"
        << "rvc" << true << QStringList {QString(), QStringLiteral("desk.crt"), QString()} << pairing;
    QTest::newRow("key without its certificate")
        << "layout"
        << "rvc" << true << QStringList {QString(), QString(), QStringLiteral("desk.key")} << pairing;
    // The refusal names the path it could not read.
    QTest::newRow("CA file not there") << "layout"
                                       << "rvc" << true
                                       << QStringList {QStringLiteral("/no/such/ca.crt"), QString(), QString()}
                                       << "Het bestand /no/such/ca.crt kan niet gelezen worden.";
}

void TestWindowBroker::wrongEntriesAreRefused()
{
    QFETCH(QString, address);
    QFETCH(QString, root);
    QFETCH(bool, tls);
    QFETCH(QStringList, files);
    QFETCH(QString, told);
    Rig rig;
    QWidget *window = rig.openBrokerWindow();
    type(window, "TextFBrokerAdres", address);
    type(window, "TextFRoot", root);
    if (tls)
        clickTls(window);
    // Set directly, as a browse dialog would leave them, so no dialog is needed.
    for (int row = 0; row < files.size(); ++row)
        child<QLineEdit>(window, FileFields[row])->setText(files.at(row));
    // Return in a field submits the entries as the save button would.
    QTest::keyClick(child(window, "TextFRoot"), Qt::Key_Return);
    // A refusal keeps the same window open.
    QCOMPARE(topLevel(QStringLiteral("WindowBroker")), window);
    QCOMPARE(status(window), told);
    // The status label's accessible name carries the same text, so a screen reader reads the
    // refusal out.
    QCOMPARE(child(window, "LabelBrokerStatus")->accessibleName(), told);
    // Nothing reaches the file on a refusal.
    QCOMPARE(preferencesText(), QByteArray());
    // Typing again takes the refusal away.
    QTest::keyClicks(child(window, "TextFRoot"), QStringLiteral("x"));
    QVERIFY(status(window) != told);
}

void TestWindowBroker::brokerForOneStartIsNotRemembered_data()
{
    QTest::addColumn<QByteArray>("remembered");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("inEffect");
    // The host and port given for this start replace the remembered host, while the remembered
    // user stays.
    QTest::newRow("port named") << QByteArray(R"({"Taal":3,"Broker host":"layout.local","Broker gebruiker":"club"})")
                                << 1885 << "192.0.2.9:1885"
                                << "192.0.2.9:1885";
    // The remembered TLS stays, and with it its usual port.
    QTest::newRow("no port, TLS remembered")
        << QByteArray(R"({"Taal":3,"Broker host":"layout.local","Broker gebruiker":"club","Broker TLS":true})") << 0
        << "192.0.2.9"
        << "192.0.2.9:8883";
}

void TestWindowBroker::brokerForOneStartIsNotRemembered()
{
    QFETCH(QByteArray, remembered);
    QFETCH(int, port);
    QFETCH(QString, shown);
    QFETCH(QString, inEffect);
    QVERIFY(writePreferences(remembered));
    // The options name a broker for this start only; port 0 means no port was given, as in the
    // second row.
    Rig rig({QStringLiteral("192.0.2.9"), port});
    QWidget *window = rig.openBrokerWindow();
    QCOMPARE(child<QLineEdit>(window, "TextFBrokerAdres")->text(), shown);
    QCOMPARE(child<QLineEdit>(window, "TextFGebruiker")->text(), QStringLiteral("club"));
    // The status shows the address in effect, which has 8883 from the remembered TLS when no port
    // was given.
    QVERIFY2(status(window).contains(inEffect), qPrintable(status(window)));
    window->close();
    // Picking a language rewrites the file, which shows what is remembered: the remembered host,
    // never the one for this start.
    QTest::mouseClick(child(&rig.main, "CanvasUK"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(preferencesText().contains(R"("Broker host":"layout.local")"));
    QVERIFY(!preferencesText().contains("192.0.2.9"));
}

void TestWindowBroker::captionsInEveryLanguage_data()
{
    // The number is the one written to the file as Taal; taal - 1 picks one of a caption row's
    // four texts.
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<int>("taal");
    QTest::newRow("Dutch") << QByteArray("CanvasNL") << 1;
    QTest::newRow("German") << QByteArray("CanvasDE") << 2;
    QTest::newRow("English") << QByteArray("CanvasUK") << 3;
    QTest::newRow("French") << QByteArray("CanvasFr") << 4;
}

void TestWindowBroker::captionsInEveryLanguage()
{
    QFETCH(QByteArray, flag);
    QFETCH(int, taal);
    Rig rig;
    // Open before the click, so the click recaptions an open window.
    QWidget *window = rig.openBrokerWindow();
    QTest::mouseClick(child(&rig.main, flag.constData()), Qt::LeftButton, {}, QPoint(5, 5));
    QStringList shown;
    QStringList expected;
    for (const CaptionText &row : BrokerCaptionTexts) {
        const char *texts[] = {row.dutch, row.german, row.english, row.french};
        const QString target = QLatin1String(row.target);
        if (target.startsWith(QLatin1String("Tekst")))
            continue;
        // Main-window rows are read on the main window, and all other rows on the broker window.
        QWidget *on = row.window == Captions::Window::Main ? &rig.main : window;
        QString text = on->windowTitle();
        // The title row compares the window title; every other target is read as a label or a
        // button.
        if (target != QLatin1String(Captions::Title)) {
            QWidget *control = child(on, row.target);
            text = qobject_cast<QLabel *>(control) ? qobject_cast<QLabel *>(control)->text()
                                                   : qobject_cast<QAbstractButton *>(control)->text();
        }
        shown << target + QStringLiteral(": ") + text;
        expected << target + QStringLiteral(": ") + QString::fromUtf8(texts[taal - 1]);
    }
    // Comparing the target: text lines as whole lists shows every wrong caption in one failure.
    QCOMPARE(shown, expected);
    // Every field is read out by its label.
    for (const char *field : {"TextFBrokerAdres", "TextFGebruiker", "TextFWachtwoord", "TextFRoot"})
        QVERIFY2(!child(window, field)->accessibleName().isEmpty(), field);
    // The password field's accessible name follows its label's text in the chosen language.
    QCOMPARE(child(window, "TextFWachtwoord")->accessibleName(), child<QLabel>(window, "LabelWachtwoord")->text());
    // The browse buttons share a caption; each is told apart by its field's.
    const char *const fileLabels[] = {"LabelCaBestand", "LabelCertificaat", "LabelSleutel"};
    for (int row = 0; row < 3; ++row) {
        const QString label = child<QLabel>(window, fileLabels[row])->text();
        QCOMPARE(child(window, FileFields[row])->accessibleName(), label);
        // Each button gets its field's label as description, so buttons with the same caption stay
        // distinct when read out.
        QCOMPARE(child(window, BrowseButtons[row])->accessibleDescription(), label);
        QCOMPARE(child(window, BrowseButtons[row])->accessibleName(),
                 child<QPushButton>(window, BrowseButtons[row])->text());
    }
    const char *none[] = {"Geen broker ingesteld: alleen de poorten van deze computer.",
                          "Kein Broker eingestellt: nur die Anschl\u00fcsse dieses Computers.",
                          "No broker set: only this computer's ports.",
                          "Aucun broker r\u00e9gl\u00e9 : seulement les ports de cet ordinateur."};
    // init removed the file, so no broker is set, and the status says only this computer's ports
    // are offered.
    QCOMPARE(status(window), QString::fromUtf8(none[taal - 1]));
}

void TestWindowBroker::turntablesOfTheBrokerJoinThePortList()
{
    BrokerProcess broker;
    RIG_STEP(broker.start(Patience));
    MqttProbe bridge(broker.port(), {});
    RIG_STEP(bridge.start(Patience));
    // Published before the main window exists; the later rows show that the broker still hands
    // both to a client that connects afterwards.
    bridge.publish(QStringLiteral("rvc/tt2/status"), "online", true);
    // A turntable reporting no-device still gets a row.
    bridge.publish(QStringLiteral("rvc/tt1/status"), "no-device", true);

    Rig rig;
    // Before a broker is set, the list has no turntable rows.
    QVERIFY(!rig.portRows().join(QLatin1Char('\n')).contains(QStringLiteral("tt1")));
    QWidget *window = rig.openBrokerWindow();
    type(window, "TextFBrokerAdres", broker.address());
    QTest::mouseClick(child(window, "PushBBewaren"), Qt::LeftButton);

    // A press never waits for the broker: the rows come once it has told.
    QElapsedTimer press;
    press.start();
    rig.portRows();
    // The press must return within a second, long before the broker can be relied on to have
    // answered.
    QVERIFY2(press.elapsed() < 1000, qPrintable(QString::number(press.elapsed())));
    // A row reads as the turntable name, an em dash and the broker's host.
    const QString tt1 = QStringLiteral("tt1 \u2014 127.0.0.1");
    const QString tt2 = QStringLiteral("tt2 \u2014 127.0.0.1");
    QTRY_VERIFY_WITH_TIMEOUT(rig.portRows().contains(tt2), Patience);
    const QStringList rows = rig.portRows();
    // The rows are ordered tt1 then tt2, not in the order the two were published.
    QVERIFY(rows.indexOf(tt1) >= 0 && rows.indexOf(tt1) + 1 == rows.indexOf(tt2));
    auto *ports = child<QComboBox>(&rig.main, "ComboBSerialPort");
    // The item data, not the shown text, identifies the turntable.
    QCOMPARE(ports->itemData(ports->findText(tt2)).toString(), QStringLiteral("broker:tt2"));

    // The broker gone: its turntables leave the list with it.
    broker.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.portRows().contains(tt2), Patience);
}

void TestWindowBroker::statusSaysWhyTheBrokerCannotBeHad()
{
    BrokerProcess broker;
    RIG_STEP(broker.start(Patience));
    Rig rig;
    QWidget *window = rig.openBrokerWindow();
    type(window, "TextFBrokerAdres", broker.address());
    QTest::mouseClick(child(window, "PushBBewaren"), Qt::LeftButton);
    // Saving closed the window, so it is opened again to watch the status.
    window = rig.openBrokerWindow();
    // Connected, with no turntables yet: count 0.
    QTRY_COMPARE_WITH_TIMEOUT(status(window),
                              QStringLiteral("Verbonden met %1. Draaischijven: 0").arg(broker.address()), Patience);
    MqttProbe bridge(broker.port(), {});
    RIG_STEP(bridge.start(Patience));
    // One turntable online raises the count to 1.
    bridge.publish(QStringLiteral("rvc/tt1/status"), "online", true);
    QTRY_COMPARE_WITH_TIMEOUT(status(window),
                              QStringLiteral("Verbonden met %1. Draaischijven: 1").arg(broker.address()), Patience);
    broker.stop();
    // Once the broker stops, the status names the address and says the broker cannot be reached.
    QTRY_COMPARE_WITH_TIMEOUT(status(window), broker.address() + QStringLiteral(": De broker is niet bereikbaar."),
                              Patience);
}

QTEST_MAIN(TestWindowBroker)
#include "tst_windowbroker.moc"
