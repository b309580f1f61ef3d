#include "PortOpenDetail.h"

#include <resources/Captions.h>

namespace {

// Windows' own prefix for a device, which its users never read.
constexpr QLatin1StringView DevicePrefix {"\\\\.\\"};

QString text(const char *target, int taal)
{
    const int language = Captions::hasCaptions(taal) ? taal : 1;
    return Captions::text(Captions::Window::Main, target, language).value_or(QString());
}

} // namespace

QString PortOpenDetail::portGone(int taal)
{
    return text("TekstPoortWeg", taal);
}

QString PortOpenDetail::openFailed(const QString &systemLocation, const PortOpenFailure &failure, int taal,
                                   HostSystem system)
{
    const bool windows = system == HostSystem::Windows;
    const bool prefixed = windows && systemLocation.startsWith(DevicePrefix);
    const QString where = (prefixed ? systemLocation.mid(DevicePrefix.size()) : systemLocation) + QStringLiteral(": ");
    switch (failure.kind) {
    case PortOpenFailure::Kind::NotFound:
        return where + text("TekstPoortBestaatNiet", taal);
    case PortOpenFailure::Kind::Busy:
        // An RVC on the network that another session holds: who holds it.
        if (!failure.holderHost.isEmpty()) {
            const QString holder = failure.holderProgram.isEmpty()
                ? failure.holderHost
                : QStringLiteral("%1 (%2)").arg(failure.holderHost, failure.holderProgram);
            return where + text("TekstSessieBezet", taal).arg(holder);
        }
        if (windows)
            return where + text("TekstInGebruik", taal);
        // The text names both causes, so a held port reads the same as a
        // forbidden one here.
        [[fallthrough]];
    case PortOpenFailure::Kind::NoAccess:
        // Only Linux keeps serial devices for a group.
        if (system != HostSystem::Linux)
            return where + text("TekstGeenToegang", taal);
        return where + text("TekstGeenToegang", taal) + QStringLiteral("\n\n") + text("TekstDialout", taal);
    case PortOpenFailure::Kind::Unreachable:
        // The network has many ways to fail (no host, nobody listening, a
        // certificate not trusted); the port's own words say which.
        if (failure.systemText.isEmpty())
            return where + text("TekstBrokerOnbereikbaar", taal);
        return where + text("TekstBrokerOnbereikbaar", taal) + QStringLiteral("\n\n") + failure.systemText;
    case PortOpenFailure::Kind::NotAuthorised:
        return where + text("TekstBrokerWeigert", taal);
    case PortOpenFailure::Kind::Offline:
        return where + text("TekstDraaischijfOffline", taal);
    case PortOpenFailure::Kind::Other:
        break;
    }
    // No table knows every reason a system gives; its own words follow.
    QString detail = where + text("TekstPoortWeigert", taal);
    if (!failure.systemText.isEmpty())
        detail += QStringLiteral(" (") + failure.systemText + QLatin1Char(')');
    return detail + QLatin1Char('.');
}
