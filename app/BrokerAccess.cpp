#include "BrokerAccess.h"

#include "WindowBroker.h"
#include "WindowMain.h"

#include <brokerport/BrokerPort.h>
#include <brokerport/BrokerTurntables.h>
#include <platform/Fonts.h>
#include <platform/PortKinds.h>
#include <resources/Captions.h>

#include <QPushButton>
#include <QSysInfo>

BrokerAccess::BrokerAccess(WindowMain &main, const BrokerSettings &inEffect)
    : QObject(&main)
    , main_(main)
    , settings_(inEffect)
{
    // In the place the hidden information button keeps, right under the
    // other navigation buttons, and in their order for the keyboard.
    PushbBroker_ = new QPushButton(&main);
    PushbBroker_->setObjectName(QStringLiteral("PushbBroker"));
    PushbBroker_->setGeometry(21, 264, 278, 20);
    PushbBroker_->setFont(Fonts::arialBold());
    PushbBroker_->setText(Captions::text(Captions::Window::Main, "PushbBroker", main.shared().Taal)
                              .value_or(QStringLiteral("Draaischijven op het netwerk")));
    if (auto *above = main.findChild<QWidget *>(QStringLiteral("PushbRVSTesten")))
        QWidget::setTabOrder(above, PushbBroker_);
    PushbBroker_->show();
    connect(PushbBroker_, &QPushButton::clicked, this, &BrokerAccess::PushbBroker_Action);

    main.windows().registerFactory<WindowBroker>([this] { return new WindowBroker(*this, main_); });
    connect(&main, &WindowMain::languageChanged, this, [this] {
        if (auto *window = main_.windows().existing<WindowBroker>())
            window->Taal();
    });

    PortKinds::add({QLatin1String(Prefix), [this] { return rows(); }, [this] { return makePort(); }});
    restart();
}

BrokerAccess::~BrokerAccess()
{
    PortKinds::remove(QLatin1String(Prefix));
}

void BrokerAccess::apply(const BrokerSettings &settings, const QString &password)
{
    const bool same = settings == settings_ && password == password_;
    settings_ = settings;
    password_ = password;
    main_.rememberBroker(settings);
    if (!same)
        restart();
}

void BrokerAccess::restart()
{
    turntables_.reset();
    if (settings_.isSet()) {
        BrokerTurntables::Options options;
        options.broker = {settings_.host, settings_.port};
        options.username = settings_.user;
        options.password = password_;
        options.root = settings_.root;
        if (settings_.tls) {
            options.tls = true;
            options.caFile = settings_.caFile;
            options.certFile = settings_.certFile;
            options.keyFile = settings_.keyFile;
        }
        turntables_ = std::make_unique<BrokerTurntables>(options);
        connect(turntables_.get(), &BrokerTurntables::changed, this, &BrokerAccess::changed);
        turntables_->start();
    }
    emit changed();
}

QList<PortEntry> BrokerAccess::rows() const
{
    QList<PortEntry> rows;
    if (!turntables_)
        return rows;
    const QList<BrokerTurntables::Turntable> turntables = turntables_->turntables();
    for (const BrokerTurntables::Turntable &turntable : turntables) {
        PortEntry row;
        row.name = turntable.id + QStringLiteral(" \u2014 ") + settings_.host;
        row.systemLocation = QLatin1String(Prefix) + turntable.id;
        rows.append(row);
    }
    return rows;
}

std::unique_ptr<SerialPortService> BrokerAccess::makePort() const
{
    BrokerPort::Settings port;
    port.broker = {settings_.host, settings_.port};
    port.username = settings_.user;
    port.password = password_;
    port.root = settings_.root;
    // The files wait for TLS to be ticked again: without it, none is used.
    if (settings_.tls) {
        port.tls = true;
        port.caFile = settings_.caFile;
        port.certFile = settings_.certFile;
        port.keyFile = settings_.keyFile;
    }
    port.program = QStringLiteral("rvc-config");
    port.clientHost = QSysInfo::machineHostName();
    return std::make_unique<BrokerPort>(port);
}

void BrokerAccess::PushbBroker_Action()
{
    WindowBroker &window = main_.windows().reach<WindowBroker>();
    window.show();
    window.raise();
    window.activateWindow();
}

void BrokerAccess::setButtonEnabled(bool enabled)
{
    PushbBroker_->setEnabled(enabled);
}
