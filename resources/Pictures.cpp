#include "Pictures.h"

#include "PicturePixels.h"

#include <QHash>
#include <QImage>

namespace {

const PicturePixels::Picture *find(const QString &fileName)
{
    const QByteArray wanted = fileName.toUtf8();
    const std::string_view name(wanted.constData(), static_cast<size_t>(wanted.size()));
    for (const PicturePixels::Picture &picture : PicturePixels::all())
        if (picture.fileName == name)
            return &picture;
    return nullptr;
}

QPixmap fromPixels(const PicturePixels::Picture &picture)
{
    // Already in the form pixmaps keep, so the pixmap draws straight from
    // the program's pixels: nothing is decoded, converted or copied.
    const QImage image(reinterpret_cast<const uchar *>(picture.pixels), picture.width, picture.height,
                       picture.width * static_cast<qsizetype>(sizeof(*picture.pixels)),
                       picture.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return QPixmap::fromImage(image);
}

// Keyed by file name; a twice-as-large picture keeps the ratio that makes it
// draw at the size of the plain one.
const QPixmap &cached(const QString &fileName, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> loaded;
    auto found = loaded.find(fileName);
    if (found == loaded.end()) {
        QPixmap picture;
        if (const PicturePixels::Picture *pixels = find(fileName))
            picture = fromPixels(*pixels);
        picture.setDevicePixelRatio(devicePixelRatio);
        found = loaded.insert(fileName, picture);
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
    if (devicePixelRatio > 1.0 && find(larger))
        return cached(larger, 2.0);
    return get(fileName);
}
