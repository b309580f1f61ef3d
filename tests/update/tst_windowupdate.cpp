/*
 * Tests the update window: its designed title, size, texts and widgets, and the rows that presses
 * of the browse button add to its list. RecordingDesktop stands in for the file dialog, answering
 * each press with the next preset path, and records any message shown.
 */
#include "HexTestFiles.h"

#include <tests/support/RecordingDesktop.h>
#include <update/WindowUpdate.h>

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The list's item texts, top to bottom.
QStringList rows(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

} // namespace

class TestWindowUpdate : public QObject
{
    Q_OBJECT
private slots:
    void designValues();
    void browsePressesAppendRowsInOrder();
};

void TestWindowUpdate::designValues()
{
    WindowUpdate window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Untitled"));
    QCOMPARE(window.size(), QSize(448, 598));
    QCOMPARE(window.findChild<QPushButton *>("PushBBrowseFile")->text(), QStringLiteral("Browse for hex-file"));
    QCOMPARE(window.findChild<QPushButton *>("PushButton1")->text(), QStringLiteral("Button"));
    auto *version = window.findChild<QLineEdit *>("TextFVersieRVC");
    QVERIFY(version->isReadOnly());
    QCOMPARE(version->text(), QString());
    QCOMPARE(version->accessibleName(), QStringLiteral("Versie RVC"));
    auto *progress = window.findChild<QProgressBar *>("ProgressBar1");
    QCOMPARE(progress->maximum(), 100);
    QCOMPARE(progress->value(), 0);
    QCOMPARE(window.findChild<QListWidget *>("Listbox1")->count(), 0);
    // These widgets are only checked to exist.
    for (const char *name : {"RectBalk", "RoundRectangle1", "LblVersieRVC"})
        QVERIFY2(window.findChild<QWidget *>(name), name);
}

void TestWindowUpdate::browsePressesAppendRowsInOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString good = HexTestFiles::write(QDir(dir.path()), "RVC3_17.HEX", ":00000001FF\r\n");
    const QString bad = HexTestFiles::write(QDir(dir.path()), "RVC_bad.hex", ":0300300002337A1F\r\n");
    QVERIFY(!good.isEmpty() && !bad.isEmpty());

    RecordingDesktop desktop;
    // One answer per press: the good file twice, a cancel, the bad file, then a name the rule
    // rejects.
    desktop.filesToChoose = {good, good, QString(), bad, dir.filePath("notes.txt")};
    WindowUpdate window;
    window.show();
    auto *browse = window.findChild<QPushButton *>("PushBBrowseFile");
    auto *list = window.findChild<QListWidget *>("Listbox1");
    // Each press takes the next answer from filesToChoose.
    for (int press = 0; press < 5; ++press)
        QTest::mouseClick(browse, Qt::LeftButton);

    const QStringList loadedGood {"Bestand geladen:  RVC3_17.HEX", "---Info---------------------------------",
                                  "Aantal regels:1", "Checksum OK"};
    const QStringList loadedBad {"Bestand geladen:  RVC_bad.hex", "---Info---------------------------------",
                                 "Aantal regels:1", "Checksum fout. Laat opnieuw file"};
    // The good file's rows twice, nothing for the cancel, the bad file's four rows, then only a
    // verdict for the rejected name, judging the bad line still held.
    QCOMPARE(rows(*list), loadedGood + loadedGood + loadedBad + QStringList {"Checksum fout. Laat opnieuw file"});
    // Only the rejected name shows a message.
    QCOMPARE(desktop.messages, QStringList {"Geen juiste bestandsnaam!"});
    // All five presses asked for a file, including the cancelled one; the first asked with the
    // window's filter.
    QCOMPARE(desktop.filters.size(), 5);
    QCOMPARE(desktop.filters.first(), WindowUpdate::FileFilter);
}

// Shows a real window, so this needs a full application object.
QTEST_MAIN(TestWindowUpdate)
#include "tst_windowupdate.moc"
