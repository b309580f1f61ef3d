/*
 * Checks the information window on its own and as the main window opens it. The checks cover its
 * design sizes, texts and accessibility, controls that keep their place when the window is
 * enlarged, a help picture painted at its origin without scaling, and the main window placing it
 * beside the operation window. Controls are found by object name through child, which returns null
 * when a name is missing.
 */
#include <app/WindowInformatie.h>
#include <app/WindowMain.h>
#include <operation/WindowBedienen.h>
#include <resources/Pictures.h>
#include <tests/support/FakeSerialPort.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The controls whose geometry must not change when the window is enlarged.
const char *const Controls[] = {"RectBalk", "TextHeader", "RoundRectangle1", "Canvas1", "PopupArrow1"};

QWidget *child(QWidget *window, const char *name)
{
    return window->findChild<QWidget *>(QString::fromLatin1(name));
}

} // namespace

class TestWindowInformatie : public QObject
{
    Q_OBJECT
private slots:
    void designValues();
    void enlargingKeepsEveryControl();
    void paintsHelpPictureAtOriginUnscaled();
    void opensBesideOperationWindowAndLeavesMainWindowAlone();
};

void TestWindowInformatie::designValues()
{
    WindowInformatie window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Informatie "));
    QCOMPARE(window.size(), QSize(448, 598));
    auto *header = qobject_cast<QLineEdit *>(child(&window, "TextHeader"));
    QVERIFY(header);
    QCOMPARE(header->text(), QStringLiteral("Help voor RVC Instellen"));
    QVERIFY(header->isReadOnly());
    QCOMPARE(header->size(), QSize(430, 21));
    // Tested as a flag, since alignment can also hold a vertical part.
    QVERIFY(header->alignment() & Qt::AlignRight);
    QVERIFY(header->font().bold());
    QCOMPARE(header->accessibleName(), header->text());
    // The header lies inside the bar behind it.
    QVERIFY(child(&window, "RectBalk")->geometry().contains(header->geometry()));
    QCOMPARE(child(&window, "Canvas1")->size(), QSize(430, 540));
    QCOMPARE(child(&window, "PopupArrow1")->size(), QSize(12, 17));
}

void TestWindowInformatie::enlargingKeepsEveryControl()
{
    WindowInformatie window;
    window.show();
    // Waits until the window is on screen, so the geometries read are the ones after layout.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<QRect> before;
    for (const char *name : Controls)
        before.append(child(&window, name)->geometry());

    window.resize(900, 800);
    // QTRY, because a shown window's resize can take effect only after the window system has
    // handled it.
    QTRY_COMPARE(window.size(), QSize(900, 800));
    QList<QRect> after;
    for (const char *name : Controls)
        after.append(child(&window, name)->geometry());
    // Every control keeps its position and size: nothing stretches with the window.
    QCOMPARE(after, before);
    QCOMPARE(child(&window, "Canvas1")->size(), QSize(430, 540));
}

void TestWindowInformatie::paintsHelpPictureAtOriginUnscaled()
{
    // Both images are converted to RGB32, so pixels compare as plain 32-bit values whatever format
    // the picture or the grab came in.
    const QImage picture = Pictures::get(QStringLiteral("Help1.jpg")).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!picture.isNull());
    WindowInformatie window;
    QWidget *canvas = child(&window, "Canvas1");
    // grab paints the canvas without it being shown.
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QSize common = shown.size().boundedTo(picture.size());
    // Only the overlap is compared, and it must exceed 300 by 300 so the check covers real
    // content.
    QVERIFY(common.width() > 300 && common.height() > 300);

    // Points in the title, in the body text and near the far corner: any
    // shift or scaling moves the picture's detail away from them.
    const QPoint points[] = {{0, 0},     {12, 14},   {40, 20},   {100, 90},
                             {215, 270}, {300, 377}, {380, 505}, {common.width() - 1, common.height() - 1}};
    int differentFromCorner = 0;
    for (const QPoint point : points) {
        QCOMPARE(shown.pixel(point), picture.pixel(point));
        // Counts the points whose colour differs from the top-left pixel, with the bool adding 0
        // or 1.
        differentFromCorner += picture.pixel(point) != picture.pixel(0, 0);
    }
    QVERIFY2(differentFromCorner > 0, "the points must not all lie on plain background");
    // And the whole overlap agrees.
    QCOMPARE(shown.copy(QRect(QPoint(), common)), picture.copy(QRect(QPoint(), common)));
}

void TestWindowInformatie::opensBesideOperationWindowAndLeavesMainWindowAlone()
{
    WindowMain main(std::make_unique<FakeSerialPort>(), [] { return QList<PortEntry> {}; });
    main.move(100, 50);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.PushbRVCBedienen_Action();
    auto *operation = main.windows().existing<WindowBedienen>();
    QVERIFY(operation);
    // Read beforehand, so the checks below show that opening and closing the information window
    // leave the close button as it was.
    const bool closeButtonBefore = main.closeButtonEnabled();

    main.PushbInformatie_Action();
    auto *information = main.windows().existing<WindowInformatie>();
    QVERIFY(information);
    QVERIFY(information->isVisible());
    // Worked: with main at x = 100, x is 428 plus the operation window's width, the same second
    // place the sub-window placement tests use, and y is the main window's.
    QCOMPARE(information->pos(), QPoint(main.x() + 328 + operation->width(), main.y()));
    QCOMPARE(main.closeButtonEnabled(), closeButtonBefore);
    // Opening it leaves the other buttons enabled.
    for (const char *button : {"PushbRVCInstellen", "PushbRVSTesten"})
        QVERIFY(child(&main, button)->isEnabled());

    // A second press brings the same window back beside the others.
    information->move(0, 0);
    main.PushbInformatie_Action();
    // A second press reuses the same window and puts it back in its place.
    QCOMPARE(main.windows().existing<WindowInformatie>(), information);
    QCOMPARE(information->pos(), QPoint(main.x() + 328 + operation->width(), main.y()));

    information->close();
    // Once closed, the main window no longer holds it.
    QVERIFY(!main.windows().existing<WindowInformatie>());
    QCOMPARE(main.closeButtonEnabled(), closeButtonBefore);
    operation->close();
}

QTEST_MAIN(TestWindowInformatie)
#include "tst_windowinformatie.moc"
