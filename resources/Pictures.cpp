#include "Pictures.h"

#include <QFileInfo>
#include <QHash>

namespace {

// Keyed by resource name; a twice-as-large picture keeps the ratio that
// makes it draw at the size of the plain one.
const QPixmap &cached(const QString &resourceName, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> loaded;
    auto found = loaded.find(resourceName);
    if (found == loaded.end()) {
        QPixmap picture(QStringLiteral(":/") + resourceName);
        picture.setDevicePixelRatio(devicePixelRatio);
        found = loaded.insert(resourceName, picture);
    }
    return *found;
}

QString doubleName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName + QStringLiteral("@2x") : fileName.left(dot) + QStringLiteral("@2x") + fileName.mid(dot);
}

} // namespace

const QPixmap &Pictures::get(const QString &fileName)
{
    return cached(fileName, 1.0);
}

const QPixmap &Pictures::get(const QString &fileName, qreal devicePixelRatio)
{
    const QString larger = doubleName(fileName);
    if (devicePixelRatio > 1.0 && QFileInfo::exists(QStringLiteral(":/") + larger))
        return cached(larger, 2.0);
    return get(fileName);
}
