#include "Pictures.h"

#include "PicturePixels.h"

#include <QHash>
#include <QImage>

namespace {

QPixmap fromPixels(const QString &fileName)
{
    const QByteArray wanted = fileName.toUtf8();
    for (const PicturePixels::Picture &picture : PicturePixels::all()) {
        if (picture.fileName != std::string_view(wanted.constData(), static_cast<size_t>(wanted.size())))
            continue;
        // Already in the form pixmaps keep, so the pixmap draws straight from
        // the program's pixels: nothing is decoded, converted or copied.
        const QImage image(reinterpret_cast<const uchar *>(picture.pixels), picture.width, picture.height,
                           picture.width * static_cast<qsizetype>(sizeof(*picture.pixels)),
                           picture.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        return QPixmap::fromImage(image);
    }
    return QPixmap();
}

} // namespace

const QPixmap &Pictures::get(const QString &fileName)
{
    static QHash<QString, QPixmap> loaded;
    auto found = loaded.find(fileName);
    if (found == loaded.end())
        found = loaded.insert(fileName, fromPixels(fileName));
    return *found;
}
