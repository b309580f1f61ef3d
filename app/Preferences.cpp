#include "Preferences.h"

#include <platform/ApplicationData.h>
#include <resources/Captions.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace {

const QString RowKey = QStringLiteral("Laatste com poort");
const QString TaalKey = QStringLiteral("Taal");
const QString LocationKey = QStringLiteral("Poort locatie");
const QString VendorKey = QStringLiteral("Poort fabrikant-id");
const QString ProductKey = QStringLiteral("Poort product-id");
const QString SerialKey = QStringLiteral("Poort serienummer");
const QString BrokerHostKey = QStringLiteral("Broker host");
const QString BrokerPortKey = QStringLiteral("Broker poort");
const QString BrokerUserKey = QStringLiteral("Broker gebruiker");
const QString BrokerRootKey = QStringLiteral("Broker root");
const QString BrokerTlsKey = QStringLiteral("Broker TLS");
const QString BrokerCaFileKey = QStringLiteral("Broker CA-bestand");
const QString BrokerCertFileKey = QStringLiteral("Broker certificaat");
const QString BrokerKeyFileKey = QStringLiteral("Broker sleutel");

// The file this program writes is a few hundred bytes at most, the paths
// of the broker's TLS files included; anything much larger is not ours and
// is not read at all.
constexpr qint64 MaxFileSize = 16 * 1024;
constexpr qsizetype MaxTextLength = 512;
// More rows than any computer has serial ports.
constexpr int MaxRow = 4096;

std::optional<int> wholeNumber(const QJsonValue &value, int lowest, int highest)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number < lowest || number > highest)
        return std::nullopt;
    return static_cast<int>(number);
}

// An absent key is an empty text; a present one must be a sensible text.
std::optional<QString> text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return QString();
    if (!value.isString() || value.toString().size() > MaxTextLength)
        return std::nullopt;
    return value.toString();
}

std::optional<PortEntry> rememberedPort(const QJsonObject &object)
{
    const std::optional<QString> location = text(object, LocationKey);
    const std::optional<QString> vendor = text(object, VendorKey);
    const std::optional<QString> product = text(object, ProductKey);
    const std::optional<QString> serial = text(object, SerialKey);
    if (!location || !vendor || !product || !serial)
        return std::nullopt;
    PortEntry port;
    port.systemLocation = *location;
    port.vendorId = *vendor;
    port.productId = *product;
    port.serialNumber = *serial;
    return port;
}

std::optional<BrokerSettings> rememberedBroker(const QJsonObject &object)
{
    const std::optional<QString> host = text(object, BrokerHostKey);
    const std::optional<QString> user = text(object, BrokerUserKey);
    const std::optional<QString> root = text(object, BrokerRootKey);
    const std::optional<QString> caFile = text(object, BrokerCaFileKey);
    const std::optional<QString> certFile = text(object, BrokerCertFileKey);
    const std::optional<QString> keyFile = text(object, BrokerKeyFileKey);
    if (!host || !user || !root || !caFile || !certFile || !keyFile || host->isEmpty())
        return std::nullopt;
    // A certificate without its key, or a key without its certificate, is
    // never written: whoever wrote it meant something else.
    if (certFile->isEmpty() != keyFile->isEmpty())
        return std::nullopt;
    const QJsonValue tls = object.value(BrokerTlsKey);
    if (!tls.isUndefined() && !tls.isBool())
        return std::nullopt;
    BrokerSettings broker;
    broker.host = *host;
    broker.user = *user;
    if (!root->isEmpty())
        broker.root = *root;
    broker.tls = tls.toBool(false);
    broker.caFile = *caFile;
    broker.certFile = *certFile;
    broker.keyFile = *keyFile;
    broker.port = broker.usualPort();
    const QJsonValue port = object.value(BrokerPortKey);
    if (!port.isUndefined()) {
        const std::optional<int> number = wholeNumber(port, 1, 65535);
        if (!number)
            return std::nullopt;
        broker.port = *number;
    }
    return broker;
}

} // namespace

QString Preferences::folder()
{
    const QString base = ApplicationData::folder();
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/RVC-Config");
}

QString Preferences::filePath()
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/RVC-Config.json");
}

Preferences::Stored Preferences::load()
{
    return loadFrom(folder());
}

Preferences::Stored Preferences::loadFrom(const QString &folderPath)
{
    if (folderPath.isEmpty())
        return {};
    QFile file(folderPath + QStringLiteral("/RVC-Config.json"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return {};
    const QByteArray json = file.read(MaxFileSize + 1);
    if (json.size() > MaxFileSize)
        return {};
    return parse(json);
}

Preferences::Stored Preferences::parse(QByteArrayView json)
{
    Stored stored;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray());
    if (!document.isObject())
        return stored;
    const QJsonObject object = document.object();
    if (const std::optional<int> taal = wholeNumber(object.value(TaalKey), 1, Captions::LanguageCount))
        stored.taal = *taal;
    if (const std::optional<BrokerSettings> broker = rememberedBroker(object))
        stored.broker = *broker;
    // A port named in a way this program never writes selects nothing rather
    // than a guess.
    const std::optional<PortEntry> port = rememberedPort(object);
    if (!port)
        return stored;
    stored.port.port = *port;
    if (const std::optional<int> row = wholeNumber(object.value(RowKey), -1, MaxRow))
        stored.port.row = *row;
    return stored;
}

bool Preferences::save(int portRow, int taal, const std::optional<PortEntry> &port, const BrokerSettings &broker)
{
    return saveTo(folder(), portRow, taal, port, broker);
}

bool Preferences::saveTo(const QString &folderPath, int portRow, int taal, const std::optional<PortEntry> &port,
                         const BrokerSettings &broker)
{
    if (folderPath.isEmpty())
        return false;
    if (!QDir().mkpath(folderPath))
        return false;
    QJsonObject object;
    object.insert(RowKey, portRow);
    object.insert(TaalKey, taal);
    if (port) {
        const std::pair<const QString &, const QString &> identity[] = {
            {LocationKey, port->systemLocation},
            {VendorKey, port->vendorId},
            {ProductKey, port->productId},
            {SerialKey, port->serialNumber},
        };
        for (const auto &[key, value] : identity) {
            if (!value.isEmpty())
                object.insert(key, value);
        }
    }
    if (broker.isSet()) {
        object.insert(BrokerHostKey, broker.host);
        object.insert(BrokerPortKey, broker.port);
        object.insert(BrokerRootKey, broker.root);
        if (!broker.user.isEmpty())
            object.insert(BrokerUserKey, broker.user);
        if (broker.tls)
            object.insert(BrokerTlsKey, true);
        const std::pair<const QString &, const QString &> files[] = {
            {BrokerCaFileKey, broker.caFile},
            {BrokerCertFileKey, broker.certFile},
            {BrokerKeyFileKey, broker.keyFile},
        };
        for (const auto &[key, value] : files) {
            if (!value.isEmpty())
                object.insert(key, value);
        }
    }
    QSaveFile file(folderPath + QStringLiteral("/RVC-Config.json"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return file.commit();
}
