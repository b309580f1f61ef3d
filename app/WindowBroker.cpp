#include "WindowBroker.h"

#include "BrokerAccess.h"
#include "WindowMain.h"

#include <brokerport/BrokerTurntables.h>
#include <mqtt/BrokerAddress.h>
#include <platform/Colours.h>
#include <platform/DesktopServices.h>
#include <platform/Fonts.h>
#include <platform/Panel.h>
#include <resources/Captions.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <variant>

namespace {

constexpr int Width = 320;
constexpr int Height = 594;
constexpr int FieldLeft = 12;
constexpr int FieldWidth = Width - 2 * FieldLeft;
constexpr int BrowseWidth = 80;
constexpr int BrowseGap = 6;

// The address as the user types it: the port only where it is not the
// usual one, which TLS changes.
QString addressText(const BrokerSettings &settings)
{
    if (!settings.isSet())
        return {};
    const BrokerAddress address {settings.host, settings.port};
    return settings.port == settings.usualPort() && !settings.host.contains(QLatin1Char(':')) ? settings.host
                                                                                              : address.text();
}

} // namespace

WindowBroker::WindowBroker(BrokerAccess &access, WindowMain &main)
    : access_(access)
    , main_(main)
{
    setObjectName(QStringLiteral("WindowBroker"));
    setWindowTitle(QStringLiteral("Broker instellen"));
    setFixedSize(Width, Height);

    auto *bar = new Panel(Colours::Blue, 0, this);
    bar->setObjectName(QStringLiteral("RectBalk"));
    bar->setGeometry(2, 1, Width - 4, 28);
    auto *panel = new Panel(Colours::PanelGrey, 16, this);
    panel->setObjectName(QStringLiteral("RoundRectangleAchter"));
    panel->setGeometry(2, 30, Width - 4, Height - 32);

    int top = 40;
    TextFBrokerAdres_ = field("LabelBrokerAdres", "TextFBrokerAdres", top, FieldWidth);
    TextFBrokerAdres_->setMaxLength(300);
    TextFGebruiker_ = field("LabelGebruiker", "TextFGebruiker", top, FieldWidth);
    TextFWachtwoord_ = field("LabelWachtwoord", "TextFWachtwoord", top, FieldWidth);
    TextFWachtwoord_->setEchoMode(QLineEdit::Password);

    auto *passwordNote = new QLabel(this);
    passwordNote->setObjectName(QStringLiteral("LabelWachtwoordUitleg"));
    passwordNote->setGeometry(FieldLeft, top - 6, FieldWidth, 30);
    passwordNote->setWordWrap(true);
    top += 28;
    TextFRoot_ = field("LabelRoot", "TextFRoot", top, FieldWidth);

    CheckBTls_ = new QCheckBox(this);
    CheckBTls_->setObjectName(QStringLiteral("CheckBTls"));
    CheckBTls_->setGeometry(FieldLeft, top, FieldWidth, 22);
    CheckBTls_->setFont(Fonts::arialBold());
    connect(CheckBTls_, &QCheckBox::clicked, this, &WindowBroker::CheckBTls_Action);
    top += 28;
    TextFCaBestand_ = fileField("LabelCaBestand", "TextFCaBestand", "PushBCaBestand", top);
    TextFCertificaat_ = fileField("LabelCertificaat", "TextFCertificaat", "PushBCertificaat", top);
    TextFSleutel_ = fileField("LabelSleutel", "TextFSleutel", "PushBSleutel", top);

    LabelBrokerStatus_ = new QLabel(this);
    LabelBrokerStatus_->setObjectName(QStringLiteral("LabelBrokerStatus"));
    // Room for TLS's reason, which names the library's error.
    LabelBrokerStatus_->setGeometry(FieldLeft, top, FieldWidth, 104);
    LabelBrokerStatus_->setWordWrap(true);
    LabelBrokerStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelBrokerStatus_->setFont(Fonts::arialBold());
    QPalette palette = LabelBrokerStatus_->palette();
    palette.setColor(QPalette::WindowText, Colours::DarkBlue);
    LabelBrokerStatus_->setPalette(palette);
    top += 112;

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
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::returnPressed, this, &WindowBroker::PushBBewaren_Action);

    connect(&access_, &BrokerAccess::changed, this, &WindowBroker::showStatus);
}

QLineEdit *WindowBroker::field(const char *labelName, const char *fieldName, int &top, int width)
{
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setGeometry(FieldLeft, top, FieldWidth, 18);
    label->setFont(Fonts::arialBold());
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(fieldName));
    edit->setGeometry(FieldLeft, top + 18, width, 24);
    label->setBuddy(edit);
    connect(edit, &QLineEdit::textEdited, this, [this] {
        refusal_.clear();
        showStatus();
    });
    top += 50;
    return edit;
}

QLineEdit *WindowBroker::fileField(const char *labelName, const char *fieldName, const char *buttonName, int &top)
{
    const int fieldTop = top;
    QLineEdit *edit = field(labelName, fieldName, top, FieldWidth - BrowseWidth - BrowseGap);
    auto *button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setGeometry(FieldLeft + FieldWidth - BrowseWidth, fieldTop + 18, BrowseWidth, 24);
    button->setFont(Fonts::arialBold());
    connect(button, &QPushButton::clicked, this, [this, edit] { browse(edit); });
    files_.append({findChild<QLabel *>(QString::fromLatin1(labelName)), edit, button});
    return edit;
}

void WindowBroker::Event_Open()
{
    const BrokerSettings &settings = access_.settings();
    TextFBrokerAdres_->setText(addressText(settings));
    TextFGebruiker_->setText(settings.user);
    TextFWachtwoord_->setText(access_.password());
    TextFRoot_->setText(settings.root);
    CheckBTls_->setChecked(settings.tls);
    TextFCaBestand_->setText(settings.caFile);
    TextFCertificaat_->setText(settings.certFile);
    TextFSleutel_->setText(settings.keyFile);
    enableFiles(settings.tls);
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
    // A field is read out by its label's caption; a browse button, whose
    // caption the three share, by its own with its field's label.
    const auto labels = findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (QWidget *buddy = label->buddy())
            buddy->setAccessibleName(label->text());
    }
    for (const FileRow &row : std::as_const(files_)) {
        row.browse->setAccessibleName(row.browse->text());
        row.browse->setAccessibleDescription(row.label->text());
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
    case BrokerTurntables::Connection::TlsFailed: {
        // The library's reason says which certificate, or what else.
        const QString failure = turntables->failure();
        return address + QStringLiteral(": ") + text("TekstTlsMislukt")
            + (failure.isEmpty() ? QString() : QLatin1Char('\n') + failure);
    }
    }
    return text("TekstVerbinden").arg(address);
}

void WindowBroker::CheckBTls_Action()
{
    enableFiles(CheckBTls_->isChecked());
    refusal_.clear();
    showStatus();
}

void WindowBroker::enableFiles(bool enabled)
{
    for (const FileRow &row : std::as_const(files_)) {
        row.label->setEnabled(enabled);
        row.field->setEnabled(enabled);
        row.browse->setEnabled(enabled);
    }
}

QLineEdit *WindowBroker::refusedField(BrokerEntry::Field field) const
{
    switch (field) {
    case BrokerEntry::Field::Address:
        return TextFBrokerAdres_;
    case BrokerEntry::Field::Root:
        return TextFRoot_;
    case BrokerEntry::Field::CaFile:
        return TextFCaBestand_;
    case BrokerEntry::Field::CertFile:
        return TextFCertificaat_;
    case BrokerEntry::Field::KeyFile:
        return TextFSleutel_;
    }
    return TextFBrokerAdres_;
}

void WindowBroker::browse(QLineEdit *field)
{
    const QString chosen = DesktopServices::instance().chooseFileToOpen(this, text("TekstCertificaatFilter"));
    if (chosen.isEmpty())
        return;
    field->setText(chosen);
    refusal_.clear();
    showStatus();
}

void WindowBroker::PushBBewaren_Action()
{
    BrokerEntry::Typed typed;
    typed.address = TextFBrokerAdres_->text();
    typed.user = TextFGebruiker_->text();
    typed.root = TextFRoot_->text();
    typed.tls = CheckBTls_->isChecked();
    typed.caFile = TextFCaBestand_->text();
    typed.certFile = TextFCertificaat_->text();
    typed.keyFile = TextFSleutel_->text();
    const std::variant<BrokerSettings, BrokerEntry::Refusal> read = BrokerEntry::read(typed);
    if (const auto *refusal = std::get_if<BrokerEntry::Refusal>(&read)) {
        refusal_ = refusal->file.isEmpty() ? text(refusal->caption) : text(refusal->caption).arg(refusal->file);
        showStatus();
        refusedField(refusal->field)->setFocus();
        return;
    }
    access_.apply(std::get<BrokerSettings>(read), TextFWachtwoord_->text());
    close();
}

void WindowBroker::PushBAnnuleren_Action()
{
    close();
}
