// Runs once per screen scale (QT_SCALE_FACTOR, see CMakeLists.txt): what
// the operation window shows on the screen, read back from the screen.

#include <app/WindowMain.h>
#include <link/Datagram.h>
#include <operation/CanvasDraaiSchijf.h>
#include <operation/WindowBedienen.h>
#include <platform/Colours.h>
#include <resources/Pictures.h>
#include <tests/support/FakeSerialPort.h>
#include <tests/support/RecordingDesktop.h>

#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The bridge at position 1 lies level: its picture (150 by 50) stands with
// its top left corner here on the disc canvas.
constexpr QPoint BridgeOnCanvas {154 - 75, 155 - 25};
// A column of the bridge picture that crosses the deck, the track bed and
// both rails between the yellow edge markings.
constexpr int DeckColumn = 106;

struct Rig
{
    Rig()
        : port(new FakeSerialPort)
        , main(std::unique_ptr<SerialPortService>(port), [] { return QList<PortEntry> {}; })
    { }

    // The operation window on screen, its bridge at position 1.
    WindowBedienen *showOperation()
    {
        main.PushbRVCBedienen_Action();
        auto *operation = main.windows().existing<WindowBedienen>();
        if (!operation || !QTest::qWaitForWindowExposed(operation))
            return nullptr;
        port->feed(Datagram::frame(3, {0, 1}));
        return operation;
    }

    RecordingDesktop desktop;
    FakeSerialPort *port;
    WindowMain main;
};

// What the screen shows of the window, one image pixel per screen pixel:
// the window's backing store after a full paint. (The offscreen platform's
// own window grab cuts it to the logical size.)
QImage onScreen(QWidget *window)
{
    window->repaint();
    QPaintDevice *device = window->backingStore() ? window->backingStore()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return {};
    return static_cast<QImage *>(device)->copy();
}

// The device pixels that hold the logical rectangle whole.
QRect devicePixelsWithin(const QRect &logical, qreal ratio)
{
    return QRect(QPoint(int(std::ceil(logical.left() * ratio)), int(std::ceil(logical.top() * ratio))),
                 QPoint(int(std::floor((logical.right() + 1) * ratio)) - 1,
                        int(std::floor((logical.bottom() + 1) * ratio)) - 1));
}

} // namespace

class TestScaledScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void discSurroundingIsPlainPanel();
    void bridgeIsDrawnAtTheScreensResolution();
    void picturesAreDrawnAtTheScreensResolution_data();
    void picturesAreDrawnAtTheScreensResolution();

private:
    qreal ratio_ = 1;
};

void TestScaledScreen::initTestCase()
{
    ratio_ = QGuiApplication::primaryScreen()->devicePixelRatio();
    qInfo("device pixel ratio %.2f", ratio_);
}

void TestScaledScreen::discSurroundingIsPlainPanel()
{
    Rig rig;
    WindowBedienen *operation = rig.showOperation();
    QVERIFY(operation);
    auto *canvas = operation->findChild<CanvasDraaiSchijf *>();
    QVERIFY(canvas);

    // Everything on the disc canvas that is neither the ring and bridge nor a
    // position label, and a band of panel around the canvas, is panel grey:
    // no seam where the canvas meets the panel, at any scale.
    const QImage shot = onScreen(operation);
    QCOMPARE(shot.size(), operation->size() * ratio_);
    const QPoint origin = canvas->mapTo(operation, QPoint(0, 0));
    const QRect area = QRect(origin, canvas->size()).adjusted(-4, -1, 4, 3);
    QRegion busy(QRect(origin + QPoint(60, 57), QSize(194, 194)));
    for (const QLabel *label : canvas->findChildren<QLabel *>())
        busy += QRect(label->mapTo(operation, QPoint(0, 0)), label->size()).adjusted(-1, -1, 1, 1);

    const QRect pixels = devicePixelsWithin(area, ratio_);
    int stray = 0;
    QString first;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QPoint logical(int(std::floor(x / ratio_)), int(std::floor(y / ratio_)));
            if (busy.intersects(QRect(logical, QSize(1, 1)).adjusted(-1, -1, 1, 1)))
                continue;
            const QColor seen = shot.pixelColor(x, y);
            if (seen != Colours::PanelGrey && ++stray == 1)
                first = QStringLiteral("first at device (%1, %2): %3").arg(x).arg(y).arg(seen.name());
        }
    }
    QVERIFY2(stray == 0, qPrintable(QStringLiteral("%1 stray pixels, %2").arg(stray).arg(first)));
}

void TestScaledScreen::bridgeIsDrawnAtTheScreensResolution()
{
    if (ratio_ != std::floor(ratio_))
        QSKIP("only whole scales put every picture pixel on one screen pixel");
    Rig rig;
    WindowBedienen *operation = rig.showOperation();
    QVERIFY(operation);
    auto *canvas = operation->findChild<CanvasDraaiSchijf *>();
    const QImage shot = onScreen(operation);

    // Down one column across the deck (rows 15 to 33 of the picture) every
    // screen pixel has one of the picture's own colours: a picture of the
    // screen's resolution is copied, where one of fewer pixels, enlarged,
    // would blend neighbouring colours at every edge.
    const QList<QColor> own {QColor(51, 0, 0), Colours::White, Colours::Red,
                             Colours::Blue,    Colours::Black, Colours::PanelGrey};
    const QPoint top = canvas->mapTo(operation, BridgeOnCanvas + QPoint(DeckColumn, 15));
    const int x = int(top.x() * ratio_);
    int blended = 0;
    QStringList seen;
    for (int y = int((top.y() - 1) * ratio_); y < int((top.y() + 19) * ratio_); ++y) {
        const QColor colour = shot.pixelColor(x, y);
        seen.append(colour.name());
        if (!own.contains(colour))
            ++blended;
    }
    QVERIFY2(blended == 0, qPrintable(seen.join(QLatin1Char(' '))));
}

void TestScaledScreen::picturesAreDrawnAtTheScreensResolution_data()
{
    QTest::addColumn<QString>("canvas");
    QTest::addColumn<QString>("picture");
    QTest::newRow("active flag") << QStringLiteral("CanvasNL") << QStringLiteral("nederlandsevlagH.png");
    QTest::newRow("inactive flag") << QStringLiteral("CanvasUK") << QStringLiteral("engelsevlagD.jpg");
    QTest::newRow("icon") << QStringLiteral("CanvasIcon") << QStringLiteral("Icoon RVC Config klein.png");
}

void TestScaledScreen::picturesAreDrawnAtTheScreensResolution()
{
    QFETCH(QString, canvas);
    QFETCH(QString, picture);
    if (ratio_ != std::floor(ratio_))
        QSKIP("only whole scales put every picture pixel on one screen pixel");
    Rig rig;
    rig.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.main));
    const QImage shot = onScreen(&rig.main);
    auto *area = rig.main.findChild<QWidget *>(canvas);
    QVERIFY(area);

    // Pixel for pixel the picture made for this many screen pixels: twice
    // the pixels on a screen scaled by 2, none enlarged.
    QImage source = Pictures::get(picture, ratio_).toImage();
    source.setDevicePixelRatio(1);
    // Pictures with a transparent ground stand on the panel.
    QImage expected(source.size(), QImage::Format_RGB32);
    expected.fill(Colours::PanelGrey);
    QPainter(&expected).drawImage(0, 0, source);
    QCOMPARE(qreal(expected.width()), area->width() * ratio_);
    const QPoint corner = area->mapTo(&rig.main, QPoint(0, 0)) * ratio_;
    QImage seen = shot.copy(QRect(corner, expected.size())).convertToFormat(QImage::Format_RGB32);
    seen.setDevicePixelRatio(1);
    QCOMPARE(seen, expected);
}

QTEST_MAIN(TestScaledScreen)
#include "tst_scaledscreen.moc"
