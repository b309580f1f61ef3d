#include "PortList.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStandardPaths>

QString PortList::virtualPortFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/rvc-config/ports");
}

QList<PortEntry> PortList::virtualPorts()
{
    QList<PortEntry> ports;
    const QDir folder(virtualPortFolder());
    const QFileInfoList links = folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &link : links) {
        if (!link.isSymLink())
            continue;
        const QString target = link.symLinkTarget();
        if (target.isEmpty() || !QFileInfo::exists(target))
            continue;
        ports.append({link.fileName(), target});
    }
    return ports;
}

QList<PortEntry> PortList::availablePorts()
{
    QList<PortEntry> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append({info.portName(), info.systemLocation()});
    ports.append(virtualPorts());
    return ports;
}
