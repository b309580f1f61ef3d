#include "WindowBroker.h"

#include "BrokerAccess.h"
#include "WindowMain.h"

#include <topics/TurntableTopics.h>
#include <mqtt/BrokerAddress.h>
#include <brokerport/BrokerTurntables.h>
#include <platform/Colours.h>
#include <platform/Fonts.h>
#include <platform/Panel.h>
#include <resources/Captions.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int Width = 320;
constexpr int FieldLeft = 12;
constexpr int FieldWidth = Width - 2 * FieldLeft;

// The address as the user types it: the port only where it is not the
// usual one.
QString addressText(const BrokerSettings &settings)
{
    if (!settings.isSet())
        return {};
    const BrokerAddress address {settings.host, settings.port};
    return settings.port == BrokerSettings::DefaultPort && !settings.host.contains(QLatin1Char(':'))
        ? settings.host
        : address.text();
}

} // namespace

WindowBroker::WindowBroker(BrokerAccess &access, WindowMain &main)
    : access_(access)
    , main_(main)
{
    setObjectName(QStringLiteral("WindowBroker"));
    setWindowTitle(QStringLiteral("Broker instellen"));
    setFixedSize(Width, 356);

    auto *bar = new Panel(Colours::Blue, 0, this);
    bar->setObjectName(QStringLiteral("RectBalk"));
    bar->setGeometry(2, 1, Width - 4, 28);
    auto *panel = new Panel(Colours::PanelGrey, 16, this);
    panel->setObjectName(QStringLiteral("RoundRectangleAchter"));
    panel->setGeometry(2, 30, Width - 4, 324);

    int top = 40;
    const auto field = [this, &top](const char *labelName, const char *fieldName) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setGeometry(FieldLeft, top, FieldWidth, 18);
        label->setFont(Fonts::arialBold());
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(fieldName));
        edit->setGeometry(FieldLeft, top + 18, FieldWidth, 24);
        label->setBuddy(edit);
        connect(edit, &QLineEdit::textEdited, this, [this] {
            refusal_.clear();
            showStatus();
        });
        top += 50;
        return edit;
    };
    TextFBrokerAdres_ = field("LabelBrokerAdres", "TextFBrokerAdres");
    TextFBrokerAdres_->setMaxLength(300);
    TextFGebruiker_ = field("LabelGebruiker", "TextFGebruiker");
    TextFWachtwoord_ = field("LabelWachtwoord", "TextFWachtwoord");
    TextFWachtwoord_->setEchoMode(QLineEdit::Password);

    auto *passwordNote = new QLabel(this);
    passwordNote->setObjectName(QStringLiteral("LabelWachtwoordUitleg"));
    passwordNote->setGeometry(FieldLeft, top - 6, FieldWidth, 30);
    passwordNote->setWordWrap(true);
    top += 28;
    TextFRoot_ = field("LabelRoot", "TextFRoot");

    LabelBrokerStatus_ = new QLabel(this);
    LabelBrokerStatus_->setObjectName(QStringLiteral("LabelBrokerStatus"));
    LabelBrokerStatus_->setGeometry(FieldLeft, top, FieldWidth, 44);
    LabelBrokerStatus_->setWordWrap(true);
    LabelBrokerStatus_->setFont(Fonts::arialBold());
    QPalette palette = LabelBrokerStatus_->palette();
    palette.setColor(QPalette::WindowText, Colours::DarkBlue);
    LabelBrokerStatus_->setPalette(palette);
    top += 52;

    const auto button = [this, top](const char *name, int left) {
        auto *push = new QPushButton(this);
        push->setObjectName(QString::fromLatin1(name));
        push->setGeometry(left, top, FieldWidth / 2 - 4, 22);
        push->setFont(Fonts::arialBold());
        return push;
    };
    QPushButton *save = button("PushBBewaren", FieldLeft);
    QPushButton *cancel = button("PushBAnnuleren", FieldLeft + FieldWidth / 2 + 4);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &WindowBroker::PushBBewaren_Action);
    connect(cancel, &QPushButton::clicked, this, &WindowBroker::PushBAnnuleren_Action);
    for (QLineEdit *edit : {TextFBrokerAdres_, TextFGebruiker_, TextFWachtwoord_, TextFRoot_})
        connect(edit, &QLineEdit::returnPressed, this, &WindowBroker::PushBBewaren_Action);

    connect(&access_, &BrokerAccess::changed, this, &WindowBroker::showStatus);
}

void WindowBroker::Event_Open()
{
    const BrokerSettings &settings = access_.settings();
    TextFBrokerAdres_->setText(addressText(settings));
    TextFGebruiker_->setText(settings.user);
    TextFWachtwoord_->setText(access_.password());
    TextFRoot_->setText(settings.root);
    access_.setButtonEnabled(false);
    Taal();
}

void WindowBroker::Event_Close()
{
    access_.setButtonEnabled(true);
}

void WindowBroker::Taal()
{
    if (!Captions::apply(Captions::Window::Broker, this, main_.shared().Taal))
        return;
    // A field is read out by its label's caption.
    const auto labels = findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (QWidget *buddy = label->buddy())
            buddy->setAccessibleName(label->text());
    }
    showStatus();
}

QString WindowBroker::text(const char *target) const
{
    const int taal = Captions::hasCaptions(main_.shared().Taal) ? main_.shared().Taal : 1;
    for (Captions::Window window : {Captions::Window::Broker, Captions::Window::Main}) {
        if (const std::optional<QString> caption = Captions::text(window, target, taal))
            return *caption;
    }
    return {};
}

void WindowBroker::showStatus()
{
    const QString status = refusal_.isEmpty() ? connectionStatus() : refusal_;
    LabelBrokerStatus_->setText(status);
    LabelBrokerStatus_->setAccessibleName(status);
}

QString WindowBroker::connectionStatus() const
{
    const BrokerSettings &settings = access_.settings();
    const BrokerTurntables *turntables = access_.turntables();
    if (!settings.isSet() || !turntables)
        return text("TekstGeenBroker");
    const QString address = BrokerAddress {settings.host, settings.port}.text();
    switch (turntables->connection()) {
    case BrokerTurntables::Connection::Connecting:
        break;
    case BrokerTurntables::Connection::Connected:
        return text("TekstVerbonden").arg(address).arg(turntables->turntables().size());
    case BrokerTurntables::Connection::Unreachable:
        return address + QStringLiteral(": ") + text("TekstBrokerOnbereikbaar");
    case BrokerTurntables::Connection::NotAuthorised:
        return address + QStringLiteral(": ") + text("TekstBrokerWeigert");
    }
    return text("TekstVerbinden").arg(address);
}

void WindowBroker::PushBBewaren_Action()
{
    BrokerSettings settings;
    const QString typed = TextFBrokerAdres_->text().trimmed();
    // An empty address: no broker, only this computer's ports.
    if (!typed.isEmpty()) {
        const std::optional<BrokerAddress> address = BrokerAddress::parse(typed, BrokerSettings::DefaultPort);
        if (!address) {
            refusal_ = text("TekstOngeldigAdres");
            showStatus();
            TextFBrokerAdres_->setFocus();
            return;
        }
        settings.host = address->host;
        settings.port = address->port;
    }
    settings.user = TextFGebruiker_->text().trimmed();
    const QString root = TextFRoot_->text().trimmed();
    if (!root.isEmpty()) {
        if (!TurntableTopics::isValidRoot(root)) {
            refusal_ = text("TekstOngeldigeRoot");
            showStatus();
            TextFRoot_->setFocus();
            return;
        }
        settings.root = root;
    }
    access_.apply(settings, TextFWachtwoord_->text());
    close();
}

void WindowBroker::PushBAnnuleren_Action()
{
    close();
}
