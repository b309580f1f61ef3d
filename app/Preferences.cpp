#include "Preferences.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

QString Preferences::folder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/RVC-Config");
}

QString Preferences::filePath()
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/RVC-Config.json");
}

bool Preferences::save(int portRow, int taal)
{
    return saveTo(folder(), portRow, taal);
}

bool Preferences::saveTo(const QString &folderPath, int portRow, int taal)
{
    if (folderPath.isEmpty())
        return false;
    if (!QDir().mkpath(folderPath))
        return false;
    QJsonObject object;
    object.insert(QStringLiteral("Laatste com poort"), portRow);
    object.insert(QStringLiteral("Taal"), taal);
    QSaveFile file(folderPath + QStringLiteral("/RVC-Config.json"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return file.commit();
}
