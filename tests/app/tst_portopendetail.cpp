#include <app/PortOpenDetail.h>
#include <app/WindowMain.h>
#include <tests/support/FakeSerialPort.h>
#include <tests/support/RecordingDesktop.h>

#include <QComboBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <array>
#include <memory>
#include <optional>

namespace {

const QString PortCannotOpen = QStringLiteral("De seriele poort kan niet geopend worden.");
const QString Device = QStringLiteral("/dev/ttyUSB0");

} // namespace

Q_DECLARE_METATYPE(std::optional<PortOpenFailure>)
Q_DECLARE_METATYPE(HostSystem)

class TestPortOpenDetail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void detailFollowsTheLanguage_data();
    void detailFollowsTheLanguage();
    void detailOnEachSystem_data();
    void detailOnEachSystem();
    void refusalThatComesLater();
};

void TestPortOpenDetail::detailFollowsTheLanguage_data()
{
    using Kind = PortOpenFailure::Kind;
    QTest::addColumn<int>("taal");
    // No failure: the port left the list between choosing and pressing.
    QTest::addColumn<std::optional<PortOpenFailure>>("failure");
    QTest::addColumn<QString>("detail");

    const PortOpenFailure notFound {Kind::NotFound, QStringLiteral("No such file or directory")};
    const PortOpenFailure noAccess {Kind::NoAccess, QStringLiteral("Permission denied")};
    const PortOpenFailure other {Kind::Other, QStringLiteral("Input/output error")};
    const std::optional<PortOpenFailure> gone;

    QTest::newRow("Dutch, not found") << 1 << std::optional(notFound) << Device + ": De poort bestaat niet.";
    QTest::newRow("German, not found") << 2 << std::optional(notFound) << Device + ": Der Anschluss existiert nicht.";
    QTest::newRow("English, not found") << 3 << std::optional(notFound) << Device + ": The port does not exist.";
    QTest::newRow("Dutch, no access") << 1 << std::optional(noAccess)
                                      << Device
            + ": Geen toegang tot de poort: een ander programma gebruikt hem, of uw gebruiker mag hem niet openen."
              "\n\nOp Linux: voeg uw gebruiker toe aan de groep 'dialout' (sudo usermod -aG dialout $USER), meld u "
              "daarna af en weer aan.";
    QTest::newRow("German, no access") << 2 << std::optional(noAccess)
                                       << Device
            + QStringLiteral(": Kein Zugriff auf den Anschluss: ein anderes Programm benutzt ihn, oder Ihr Benutzer "
                             "darf ihn nicht \u00f6ffnen.\n\nUnter Linux: f\u00fcgen Sie Ihren Benutzer der Gruppe "
                             "'dialout' hinzu (sudo usermod -aG dialout $USER), melden Sie sich danach ab und wieder "
                             "an.");
    QTest::newRow("English, no access") << 3 << std::optional(noAccess)
                                        << Device
            + ": No access to the port: another program is using it, or your user may not open it.\n\nOn Linux, add "
              "your user to the 'dialout' group (sudo usermod -aG dialout $USER), then log out and in again.";
    QTest::newRow("Dutch, other reason") << 1 << std::optional(other)
                                         << Device + ": Het systeem kan de poort niet openen (Input/output error).";
    QTest::newRow("German, other reason")
        << 2 << std::optional(other)
        << Device + QStringLiteral(": Das System kann den Anschluss nicht \u00f6ffnen (Input/output error).");
    QTest::newRow("English, other reason")
        << 3 << std::optional(other) << Device + ": The system cannot open the port (Input/output error).";
    QTest::newRow("Dutch, port gone") << 1 << gone << QStringLiteral("De gekozen poort is niet meer aanwezig.");
    QTest::newRow("German, port gone") << 2 << gone
                                       << QStringLiteral("Der gew\u00e4hlte Anschluss ist nicht mehr vorhanden.");
    QTest::newRow("English, port gone") << 3 << gone << QStringLiteral("The selected port is no longer present.");
    QTest::newRow("French, not found") << 4 << std::optional(notFound) << Device + ": Le port n'existe pas.";
    QTest::newRow("French, port gone") << 4 << gone << QStringLiteral("Le port choisi n'est plus pr\u00e9sent.");
    QTest::newRow("unknown index, the message's Dutch")
        << 5 << std::optional(notFound) << Device + ": De poort bestaat niet.";

    // An RVC on the network, refused by its broker or its bridge.
    PortOpenFailure held {Kind::Busy, QStringLiteral("held by a configuration session from workshop (rvc-ctl)")};
    held.holderHost = QStringLiteral("workshop");
    held.holderProgram = QStringLiteral("rvc-ctl");
    struct Refusal
    {
        const char *name;
        PortOpenFailure failure;
        std::array<const char *, 4> texts;
        // The port's own words after the text, where they tell more.
        const char *reason = nullptr;
    };
    const std::array<const char *, 4> unreachable {"De broker is niet bereikbaar.", "Der Broker ist nicht erreichbar.",
                                                   "The broker cannot be reached.", "Le broker est injoignable."};
    const char *const tlsReason = "TLS with the broker at layout:8883 failed: OpenSSL Error[0]: error:0A000086:SSL "
                                  "routines::certificate verify failed";
    const Refusal refusals[] = {
        {"held",
         held,
         {"In gebruik door een configuratiesessie vanaf workshop (rvc-ctl).",
          "Belegt durch eine Konfigurationssitzung von workshop (rvc-ctl).",
          "Held by a configuration session from workshop (rvc-ctl).",
          "Occup\u00e9e par une session de configuration depuis workshop (rvc-ctl)."}},
        {"broker not reachable",
         {Kind::Unreachable, QStringLiteral("cannot reach the broker at layout:1883")},
         unreachable,
         "cannot reach the broker at layout:1883"},
        {"TLS failing", {Kind::Unreachable, QString::fromLatin1(tlsReason)}, unreachable, tlsReason},
        {"broker not reachable, no reason", {Kind::Unreachable, QString()}, unreachable},
        {"not authorised",
         {Kind::NotAuthorised, QStringLiteral("the broker at layout:1883 refuses this user")},
         {"De broker laat deze gebruiker niet toe: controleer gebruikersnaam en wachtwoord.",
          "Der Broker l\u00e4sst diesen Benutzer nicht zu: Benutzername und Passwort pr\u00fcfen.",
          "The broker does not allow this user: check the user name and password.",
          "Le broker n'admet pas cet utilisateur : v\u00e9rifiez le nom d'utilisateur et le mot de passe."}},
        {"turntable offline",
         {Kind::Offline, QStringLiteral("tt1 is not online at rvc-mqtt")},
         {"De draaischijf is offline.", "Die Drehscheibe ist offline.", "The turntable is offline.",
          "La plaque tournante est hors ligne."}},
    };
    for (const Refusal &refusal : refusals) {
        for (int taal = 1; taal <= 4; ++taal)
            QTest::addRow("%s, language %d", refusal.name, taal)
                << taal << std::optional(refusal.failure)
                << Device + QStringLiteral(": ") + QString::fromUtf8(refusal.texts.at(taal - 1))
                    + (refusal.reason ? QStringLiteral("\n\n") + QString::fromUtf8(refusal.reason) : QString());
    }
}

void TestPortOpenDetail::detailFollowsTheLanguage()
{
    QFETCH(int, taal);
    QFETCH(std::optional<PortOpenFailure>, failure);
    QFETCH(QString, detail);
    // Those rows hold Linux's way to get access; every system's detail is
    // checked on its own below.
    if (failure && failure->kind == PortOpenFailure::Kind::NoAccess && thisHostSystem() != HostSystem::Linux)
        QSKIP("the way to get access is Linux's");

    RecordingDesktop desktop;
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort *port = owned.get();
    QList<PortEntry> ports {{QStringLiteral("usb"), Device}};
    WindowMain window(std::move(owned), [&ports] { return ports; });
    window.flagClicked(taal);
    // The port list fills in once the window has shown its first frame.
    window.show();
    auto *selector = window.findChild<QComboBox *>(QStringLiteral("ComboBSerialPort"));
    QTRY_COMPARE(selector->count(), 1);
    selector->setCurrentIndex(0);
    if (failure) {
        port->failOpen = true;
        port->openFailure = *failure;
    } else {
        ports.clear();
    }

    window.findChild<QPushButton *>(QStringLiteral("PushBCommAan"))->click();
    QCOMPARE(desktop.messages, QStringList {PortCannotOpen});
    QCOMPARE(desktop.details, QStringList {detail});
    QVERIFY(!window.shared().CommOpen);
}

void TestPortOpenDetail::detailOnEachSystem_data()
{
    using Kind = PortOpenFailure::Kind;
    QTest::addColumn<HostSystem>("system");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("taal");
    QTest::addColumn<QString>("detail");

    const QString noAccess
        = QStringLiteral("No access to the port: another program is using it, or your user may not open it.");
    const QString dialout = QStringLiteral("\n\nOn Linux, add your user to the 'dialout' group (sudo usermod -aG "
                                           "dialout $USER), then log out and in again.");
    // Linux tells a held port from a forbidden one by the device's rights,
    // which another user's group may also lack; the text names both.
    QTest::newRow("Linux, busy") << HostSystem::Linux << Device << int(Kind::Busy) << 3
                                 << Device + ": " + noAccess + dialout;
    QTest::newRow("Linux, no access") << HostSystem::Linux << Device << int(Kind::NoAccess) << 3
                                      << Device + ": " + noAccess + dialout;
    // Windows says "access denied" for a port another program holds, and
    // has no group to join.
    QTest::newRow("Windows, busy, Dutch") << HostSystem::Windows << "\\\\.\\COM5" << int(Kind::Busy) << 1
                                          << QStringLiteral("COM5: De poort is in gebruik door een ander programma.");
    QTest::newRow("Windows, busy, German")
        << HostSystem::Windows << "\\\\.\\COM5" << int(Kind::Busy) << 2
        << QStringLiteral("COM5: Der Anschluss wird von einem anderen Programm benutzt.");
    QTest::newRow("Windows, busy, English") << HostSystem::Windows << "\\\\.\\COM5" << int(Kind::Busy) << 3
                                            << QStringLiteral("COM5: The port is in use by another program.");
    QTest::newRow("Windows, busy, French") << HostSystem::Windows << "\\\\.\\COM5" << int(Kind::Busy) << 4
                                           << QStringLiteral("COM5: Le port est utilis\u00e9 par un autre programme.");
    QTest::newRow("Windows, busy, plain name") << HostSystem::Windows << "COM12" << int(Kind::Busy) << 3
                                               << QStringLiteral("COM12: The port is in use by another program.");
    QTest::newRow("Windows, no access") << HostSystem::Windows << "\\\\.\\COM5" << int(Kind::NoAccess) << 3
                                        << "COM5: " + noAccess;
    QTest::newRow("Windows, not found") << HostSystem::Windows << "\\\\.\\COM5" << int(Kind::NotFound) << 3
                                        << QStringLiteral("COM5: The port does not exist.");
    QTest::newRow("macOS, no access") << HostSystem::MacOs << "/dev/cu.usbserial" << int(Kind::NoAccess) << 3
                                      << "/dev/cu.usbserial: " + noAccess;
    QTest::newRow("macOS, busy") << HostSystem::MacOs << "/dev/cu.usbserial" << int(Kind::Busy) << 3
                                 << "/dev/cu.usbserial: " + noAccess;
}

void TestPortOpenDetail::detailOnEachSystem()
{
    QFETCH(HostSystem, system);
    QFETCH(QString, location);
    QFETCH(int, kind);
    QFETCH(int, taal);
    QFETCH(QString, detail);
    const PortOpenFailure failure {PortOpenFailure::Kind(kind), QStringLiteral("Access is denied.")};
    QCOMPARE(PortOpenDetail::openFailed(location, failure, taal, system), detail);
}

// A port across the network answers after the press: meanwhile the list
// keeps the row being opened and the link strip still says Closed.
void TestPortOpenDetail::refusalThatComesLater()
{
    RecordingDesktop desktop;
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort *port = owned.get();
    WindowMain window(std::move(owned), [] { return QList<PortEntry> {{QStringLiteral("usb"), Device}}; });
    window.flagClicked(3);
    window.show();
    auto *selector = window.findChild<QComboBox *>(QStringLiteral("ComboBSerialPort"));
    QTRY_COMPARE(selector->count(), 1);
    selector->setCurrentIndex(0);
    port->opensLater = true;
    port->openFailure
        = {PortOpenFailure::Kind::Busy, QStringLiteral("held"), QStringLiteral("workshop"), QStringLiteral("rvc-ctl")};
    auto *start = window.findChild<QPushButton *>(QStringLiteral("PushBCommAan"));

    start->click();
    QVERIFY(!selector->isEnabled());
    QVERIFY(!window.shared().CommOpen);
    QVERIFY(desktop.messages.isEmpty());
    // A second press while it opens changes nothing.
    start->click();
    QVERIFY(desktop.messages.isEmpty());

    port->finishOpening(false);
    QCOMPARE(desktop.messages, QStringList {PortCannotOpen});
    QCOMPARE(desktop.details,
             QStringList {Device + QStringLiteral(": Held by a configuration session from workshop (rvc-ctl).")});
    QVERIFY(selector->isEnabled());
    QVERIFY(!window.shared().CommOpen);

    start->click();
    QVERIFY(!selector->isEnabled());
    port->finishOpening(true);
    QVERIFY(window.shared().CommOpen);
    QVERIFY(!selector->isEnabled());
    QCOMPARE(desktop.messages.size(), 1);
}

QTEST_MAIN(TestPortOpenDetail)
#include "tst_portopendetail.moc"
