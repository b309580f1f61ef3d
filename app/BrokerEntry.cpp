#include "BrokerEntry.h"

#include <mqtt/BrokerAddress.h>
#include <topics/TurntableTopics.h>

#include <QFileInfo>

#include <optional>
#include <utility>

namespace {

using BrokerEntry::Field;
using BrokerEntry::Refusal;

// A path typed wrong is told now, rather than as TLS failing later for a
// reason that names the library's words.
std::optional<Refusal> unreadable(Field field, const QString &file)
{
    if (file.isEmpty() || QFileInfo(file).isReadable())
        return std::nullopt;
    return Refusal {field, "TekstBestandOnleesbaar", file};
}

} // namespace

std::variant<BrokerSettings, Refusal> BrokerEntry::read(const Typed &typed)
{
    BrokerSettings settings;
    settings.tls = typed.tls;
    settings.caFile = typed.caFile.trimmed();
    settings.certFile = typed.certFile.trimmed();
    settings.keyFile = typed.keyFile.trimmed();
    const QString address = typed.address.trimmed();
    if (!address.isEmpty()) {
        const std::optional<BrokerAddress> parsed = BrokerAddress::parse(address, settings.usualPort());
        if (!parsed)
            return Refusal {Field::Address, "TekstOngeldigAdres", {}};
        settings.host = parsed->host;
        settings.port = parsed->port;
    }
    settings.user = typed.user.trimmed();
    const QString root = typed.root.trimmed();
    if (!root.isEmpty()) {
        if (!TurntableTopics::isValidRoot(root))
            return Refusal {Field::Root, "TekstOngeldigeRoot", {}};
        settings.root = root;
    }
    // Without TLS the files are only kept for later, and not judged.
    if (!settings.tls)
        return settings;
    if (settings.certFile.isEmpty() != settings.keyFile.isEmpty())
        return Refusal {
            settings.certFile.isEmpty() ? Field::CertFile : Field::KeyFile, "TekstCertificaatZonderSleutel", {}};
    const std::pair<Field, const QString &> files[] = {
        {Field::CaFile, settings.caFile},
        {Field::CertFile, settings.certFile},
        {Field::KeyFile, settings.keyFile},
    };
    for (const auto &[field, file] : files) {
        if (std::optional<Refusal> refusal = unreadable(field, file))
            return *refusal;
    }
    return settings;
}
