#include <operation/DiscPainter.h>
#include <operation/DiscRing.h>

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// An opaque surface whose every pixel differs from its neighbours, so that
// any difference in blending the ring over it shows.
QImage patterned(QSize size, QImage::Format format, qreal devicePixelRatio = 1.0)
{
    QImage image(size * devicePixelRatio, format);
    image.setDevicePixelRatio(devicePixelRatio);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5 + x * 3) % 256, (x * y) % 256));
    return image;
}

// The ring stroked straight onto the surface, as the design draws it.
QImage stroked(QImage image)
{
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    DiscRing::stroke(g);
    return image;
}

QImage laid(DiscRing &ring, QImage image, const QTransform &transform = {})
{
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.setTransform(transform);
    ring.draw(g, image.deviceIndependentSize().toSize());
    return image;
}

QImage stroked(QImage image, const QTransform &transform)
{
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.setTransform(transform);
    DiscRing::stroke(g);
    return image;
}

} // namespace

class TestDiscRing : public QObject
{
    Q_OBJECT
private slots:
    void layerGivesTheStrokedPixels_data();
    void layerGivesTheStrokedPixels();
    void layerFollowsSizeAndPixelRatio();
    void otherTransformsStrokeTheRing();
};

void TestDiscRing::layerGivesTheStrokedPixels_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<qreal>("devicePixelRatio");
    // The formats a window's backing store comes in.
    QTest::newRow("RGB32") << int(QImage::Format_RGB32) << 1.0;
    QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << 1.0;
    QTest::newRow("RGB32, pixel ratio 2") << int(QImage::Format_RGB32) << 2.0;
    // Stroked, not laid: a layer would be resampled.
    QTest::newRow("RGB32, pixel ratio 1.5") << int(QImage::Format_RGB32) << 1.5;
}

// Laying the prepared ring over a surface changes no pixel compared with
// stroking it there, also when the layer is reused.
void TestDiscRing::layerGivesTheStrokedPixels()
{
    QFETCH(int, format);
    QFETCH(qreal, devicePixelRatio);
    const QImage surface = patterned(DiscPainter::CanvasSize, QImage::Format(format), devicePixelRatio);
    const QImage expected = stroked(surface);
    DiscRing ring;
    QCOMPARE(laid(ring, surface), expected);
    QCOMPARE(laid(ring, surface), expected);
    // Shifted by whole pixels, as a child widget paints into its window.
    const QTransform shift = QTransform::fromTranslate(3, -2);
    QCOMPARE(laid(ring, surface, shift), stroked(surface, shift));
}

void TestDiscRing::layerFollowsSizeAndPixelRatio()
{
    DiscRing ring;
    const QImage small = patterned(DiscPainter::CanvasSize, QImage::Format_RGB32);
    QCOMPARE(laid(ring, small), stroked(small));
    const QImage larger = patterned(QSize(400, 360), QImage::Format_RGB32);
    QCOMPARE(laid(ring, larger), stroked(larger));
    const QImage sharper = patterned(DiscPainter::CanvasSize, QImage::Format_RGB32, 2.0);
    QCOMPARE(laid(ring, sharper), stroked(sharper));
    QCOMPARE(laid(ring, small), stroked(small));
}

// A scale, a turn or a shift by part of a pixel would blur a prepared
// layer; the ring is then stroked as before.
void TestDiscRing::otherTransformsStrokeTheRing()
{
    const QImage surface = patterned(DiscPainter::CanvasSize, QImage::Format_RGB32);
    DiscRing ring;
    for (const QTransform &transform :
         {QTransform::fromScale(1.5, 1.5), QTransform().rotate(10), QTransform::fromTranslate(0.5, 0)}) {
        QCOMPARE(laid(ring, surface, transform), stroked(surface, transform));
    }
}

QTEST_MAIN(TestDiscRing)
#include "tst_discring.moc"
