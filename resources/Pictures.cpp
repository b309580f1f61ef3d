#include "Pictures.h"

#include <QHash>

const QPixmap &Pictures::get(const QString &fileName)
{
    static QHash<QString, QPixmap> loaded;
    auto found = loaded.find(fileName);
    if (found == loaded.end())
        found = loaded.insert(fileName, QPixmap(QStringLiteral(":/") + fileName));
    return *found;
}
