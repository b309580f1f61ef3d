#include "DiscPainter.h"

#include "DiscRing.h"

#include <QFont>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

const QColor DeckBrown {51, 0, 0};
const QColor CabinGreen {0, 102, 0};

void line(QPainter &p, const QColor &colour, int width, int x1, int y1, int x2, int y2)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(x1, y1, x2, y2);
}

void outline(QPainter &p, const QColor &colour, int width, const QRect &rect)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect);
}

void rails(QPainter &p, bool BrugPoling)
{
    // The rail drawn last wins where the two touch, so the order matters.
    const QColor lower = BrugPoling ? Colours::Blue : Colours::Red;
    const QColor upper = BrugPoling ? Colours::Red : Colours::Blue;
    line(p, lower, 2, 0, 26, 150, 26);
    line(p, upper, 2, 0, 22, 150, 22);
}

void deckAndMarkings(QPainter &p)
{
    line(p, Colours::Black, 2, 0, 15, 150, 15);
    line(p, Colours::Black, 2, 0, 33, 150, 33);
    for (int i = 0; i <= 11; ++i)
        line(p, Colours::Yellow, 2, 10 * i, 15, 10 * i + 4, 15);
    for (int i = 2; i <= 14; ++i)
        line(p, Colours::Yellow, 2, 10 * i, 33, 10 * i + 4, 33);
}

void cabinEnd(QPainter &p)
{
    p.fillRect(QRect(1, 35, 30, 15), DeckBrown);
    p.fillRect(QRect(1, 39, 25, 10), Colours::Silver);
    p.fillRect(QRect(1, 33, 24, 6), CabinGreen);
    for (int x : {7, 13, 19})
        outline(p, Colours::Yellow, 2, QRect(x, 34, 4, 4));

    line(p, Colours::Silver, 2, 31, 48, 40, 48);
    line(p, Colours::Silver, 2, 31, 44, 40, 44);
    for (int x : {33, 37, 41})
        line(p, Colours::Silver, 2, x, 44, x, 48);
}

void farEnd(QPainter &p)
{
    p.fillRect(QRect(128, 6, 21, 10), DeckBrown);

    line(p, Colours::Silver, 2, 118, 8, 127, 8);
    line(p, Colours::Silver, 2, 118, 12, 127, 12);
    for (int x : {119, 123, 127})
        line(p, Colours::Silver, 2, x, 8, x, 12);

    p.fillRect(QRect(138, 8, 3, 5), Colours::Yellow);
    p.fillRect(QRect(135, 11, 7, 2), Colours::Yellow);
}

void middleMark(QPainter &p)
{
    p.fillRect(QRect(70, 20, 11, 10), Colours::White);
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Colours::Red);
    p.drawText(QPoint(70, 29), QStringLiteral("<"));
}

} // namespace

QImage DiscPainter::bridgePicture(bool BrugPoling, const QColor &background, qreal devicePixelRatio)
{
    const QSize pixels(qCeil(BridgeSize.width() * devicePixelRatio), qCeil(BridgeSize.height() * devicePixelRatio));
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    // The whole picture: at a fractional ratio it reaches a little past 150 by 50.
    picture.fill(background);
    QPainter p(&picture);
    p.fillRect(QRect(0, 15, 150, 18), DeckBrown);
    p.fillRect(QRect(0, 20, 150, 10), Colours::White);
    rails(p, BrugPoling);
    deckAndMarkings(p);
    cabinEnd(p);
    farEnd(p);
    middleMark(p);
    return picture;
}

double DiscPainter::angle(int position)
{
    // The design's own degree factor, not 180/pi.
    return (position * 7.5 - 7.5) / 57.2958;
}

void DiscPainter::paint(QPainter &g, QSize size, const DiscView &view)
{
    g.save();
    // A rectangle of whole pixels: filled before smoothing is switched on it
    // is a plain fill; with smoothing on, the raster engine takes its
    // general path, several times slower, for the same pixels.
    g.fillRect(QRect(QPoint(0, 0), size), view.background);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);

    const qreal ratio = g.device() ? g.device()->devicePixelRatio() : 1.0;
    const QImage bridge = bridgePicture(view.BrugPoling, view.background, ratio);
    g.save();
    g.translate(Centre);
    g.rotate(angle(view.DraaiPositieHuidig) * 180.0 / M_PI);
    g.drawImage(QPointF(-BridgeSize.width() / 2.0, -BridgeSize.height() / 2.0), bridge);
    g.restore();

    // The ring never changes: it is rasterised once per surface size and
    // device pixel ratio and laid over the bridge at every paint.
    static DiscRing ring;
    ring.draw(g, size);
    g.restore();
}

QImage DiscPainter::render(const DiscView &view, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    QPainter g(&image);
    paint(g, size, view);
    return image;
}
