#include "PortChoice.h"

#include "ExitStatus.h"

#include <link/SharedState.h>
#include <resources/Captions.h>

namespace PortChoice {

std::optional<PortEntry> resolve(const QString &nameOrPath, const QList<PortEntry> &ports)
{
    for (const PortEntry &port : ports) {
        if (port.name == nameOrPath)
            return port;
    }
    if (isDevicePath(nameOrPath))
        return PortEntry {nameOrPath, nameOrPath};
    return std::nullopt;
}

bool isDevicePath(const QString &nameOrPath)
{
    return nameOrPath.contains(QLatin1Char('/')) || nameOrPath.contains(QLatin1Char('\\'));
}

Problem unknownName(const QString &name)
{
    return {ExitStatus::PortMissing, QStringLiteral("no port named '%1'; 'rvc-ctl ports' lists the ports").arg(name)};
}

Problem openFailed(const QString &port, const PortOpenFailure &failure, HostSystem system)
{
    switch (failure.kind) {
    case PortOpenFailure::Kind::NotFound:
        return {ExitStatus::PortMissing, QStringLiteral("%1: the port does not exist").arg(port)};
    case PortOpenFailure::Kind::Busy:
        if (!failure.holderHost.isEmpty())
            return {ExitStatus::PortBusy,
                    QStringLiteral("%1: held by a configuration session from %2 (%3)")
                        .arg(port, failure.holderHost, failure.holderProgram)};
        return {ExitStatus::PortBusy, QStringLiteral("%1: the port is busy: another program is using it").arg(port)};
    case PortOpenFailure::Kind::NoAccess: {
        const QString message = QStringLiteral("%1: no permission to open the port").arg(port);
        if (system != HostSystem::Linux)
            return {ExitStatus::PortNoAccess, message};
        // The same way to get access as the desktop tool gives.
        const QString hint
            = Captions::text(Captions::Window::Main, "TekstDialout", Language::English).value_or(QString());
        return {ExitStatus::PortNoAccess, QStringLiteral("%1. %2").arg(message, hint)};
    }
    // Through a broker the system's words say what the broker or the
    // bridge answered.
    case PortOpenFailure::Kind::Unreachable:
        return {ExitStatus::PortFailed, QStringLiteral("%1: %2").arg(port, failure.systemText)};
    case PortOpenFailure::Kind::NotAuthorised:
        return {ExitStatus::PortNoAccess, QStringLiteral("%1: %2").arg(port, failure.systemText)};
    case PortOpenFailure::Kind::Offline:
        return {ExitStatus::PortMissing, QStringLiteral("%1: %2").arg(port, failure.systemText)};
    case PortOpenFailure::Kind::Other:
        break;
    }
    QString message = QStringLiteral("%1: the port cannot be opened").arg(port);
    if (!failure.systemText.isEmpty())
        message += QStringLiteral(" (%1)").arg(failure.systemText);
    return {ExitStatus::PortFailed, message};
}

Problem lost(const QString &port, const QString &reason)
{
    if (reason.isEmpty())
        return {ExitStatus::PortFailed, QStringLiteral("%1: the port went away").arg(port)};
    return {ExitStatus::PortFailed, QStringLiteral("%1: the port went away: %2").arg(port, reason)};
}

} // namespace PortChoice
