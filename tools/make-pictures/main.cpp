// Draws the pictures the application carries as resources and writes them
// into the given folder (normally resources/pictures). Runs without a
// display; the fonts come from fontconfig.

#include "Emblems.h"
#include "Flags.h"
#include "HelpPage.h"
#include "JpegFile.h"
#include "Painting.h"

#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

// Stripes and crosses of a flag this small suffer from compression; the
// help page is text on a plain ground and keeps well at the usual quality.
constexpr int FlagQuality = 100;
constexpr int PageQuality = 90;

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// "name.png" at scale 1, "name@2x.png" at scale 2: the form Qt looks for
// on scaled screens.
QString scaledName(const QString &name, int scale)
{
    if (scale == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QStringLiteral("@%1x").arg(scale) + name.mid(dot);
}

bool save(const QDir &folder, const QString &name, QImage image, int quality = -1)
{
    // Pixels as they are; a ratio would shrink the picture when it is drawn
    // onto the flat copy below.
    image.setDevicePixelRatio(1.0);
    const QString path = folder.filePath(name);
    bool written = false;
    if (name.endsWith(QLatin1String(".jpg"))) {
        // JPEG has no transparency: flatten onto white rather than black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        written = writeFullColourJpeg(flat, path, quality);
    } else {
        written = image.save(path, "PNG");
    }
    if (!written) {
        err() << "cannot write " << path << Qt::endl;
        return false;
    }
    err() << "wrote " << name << " (" << image.width() << "x" << image.height() << ")" << Qt::endl;
    return true;
}

// The first of a few plain sans-serif families that is installed; the help
// page and the logo are laid out for metrics like these.
QString pickFont()
{
    const QStringList wanted {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                              QStringLiteral("DejaVu Sans")};
    for (const QString &family : wanted) {
        // The database lists families with their foundry ("Nimbus Sans [urw]");
        // asking for the plain name and seeing what is matched avoids that.
        const QString matched = QFontInfo(QFont(family)).family();
        if (matched == family || matched.startsWith(family + QLatin1String(" [")))
            return matched;
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err() << "usage: make-pictures <output folder>" << Qt::endl;
        return 2;
    }
    const QDir folder(args.at(1));
    if (!folder.exists()) {
        err() << "no such folder: " << args.at(1) << Qt::endl;
        return 2;
    }
    const QString family = pickFont();
    if (family.isEmpty()) {
        err() << "no usable font installed (Debian: fonts-urw-base35 or fonts-dejavu-core)" << Qt::endl;
        return 1;
    }
    err() << "font: " << family << Qt::endl;

    struct Flag
    {
        const char *stem;
        const char *suffix;
        QImage (*draw)(int scale);
    };
    const Flag flags[] = {
        {"nederlandsevlag", ".png", Flags::dutch},
        {"duitsevlag", ".jpg", Flags::german},
        {"engelsevlag", ".jpg", Flags::english},
        {"fransevlag", ".png", Flags::french},
    };

    // Every picture a window shows, also with twice the pixels for screens
    // scaled by more than 1; the application icon has its own large size.
    bool ok = true;
    for (int scale : {1, 2}) {
        for (const Flag &flag : flags) {
            const QString stem = QString::fromLatin1(flag.stem);
            const QString suffix = QString::fromLatin1(flag.suffix);
            const QImage image = flag.draw(scale);
            ok &= save(folder, scaledName(stem + QLatin1Char('H') + suffix, scale), image, FlagQuality);
            ok &= save(folder, scaledName(stem + QLatin1Char('D') + suffix, scale), dimmed(image), FlagQuality);
        }

        ok &= save(folder, scaledName(QStringLiteral("Icoon RVC Config klein.png"), scale),
                   Emblems::icon(66, 69, scale));
        ok &= save(folder, scaledName(QStringLiteral("Bedrijfslogo.png"), scale),
                   Emblems::logo(150, 30, family, scale));

        int bottom = 0;
        const QImage page = HelpPage::render(family, bottom, scale);
        if (bottom <= HelpPage::Height - 4) {
            ok &= save(folder, scaledName(QStringLiteral("Help1.jpg"), scale), page, PageQuality);
        } else {
            err() << "the help text needs " << bottom << " of " << HelpPage::Height << " rows" << Qt::endl;
            page.save(QDir::temp().filePath(QStringLiteral("Help1-overflow.png")));
            ok = false;
        }
    }
    ok &= save(folder, QStringLiteral("rvc-config.png"), Emblems::icon(256, 256));
    return ok ? 0 : 1;
}
