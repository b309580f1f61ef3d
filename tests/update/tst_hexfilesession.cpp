/*
 * Tests HexFileSession::browse(), which loads a chosen hex file into the session and returns the
 * rows and message to show. A loaded file gives four rows: name, info, line count and checksum
 * verdict. init() gives each test function a fresh temporary directory to write its files into.
 * The tests pin down line counting over the different line endings, a rejected name that only
 * rejudges the lines already held, an empty path or unreadable file that leaves those lines in
 * place, and reading across a read-buffer boundary and over a hundred thousand records.
 */
#include "HexTestFiles.h"

#include <update/HexFileSession.h>
#include <update/MacRomanLineReader.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

// The four rows of a successful load, in the order browse() returns them.
QStringList loadedRows(const QString &name, qsizetype lines, const QString &verdict)
{
    return {HexFileSession::LoadedPrefix + name, HexFileSession::InfoRow,
            HexFileSession::CountPrefix + QString::number(lines), verdict};
}

} // namespace

class TestHexFileSession : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void singleFile_data();
    void singleFile();
    void sameFileTwiceReportsTwice();
    void rejectedNameFirstChecksNothing();
    void rejectedNameRejudgesHeldLines();
    void crLfOverReadBufferBoundary();
    void manyRecordsLoadCompletely();
    void badRecordAtTheVeryEnd();
    void macRomanBytesAreKept();
    void cancelChangesNothing();
    void unreadableFile_data();
    void unreadableFile();

private:
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = HexTestFiles::write(QDir(dir_->path()), name, content);
        if (path.isEmpty())
            qFatal("cannot write %s", qPrintable(name));
        return path;
    }

    // Replaced by init() before every test function, so each starts with an empty directory.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestHexFileSession::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestHexFileSession::singleFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("ok");
    QTest::newRow("end record") << QByteArray(":00000001FF\r\n") << 1 << true;
    // An empty file counts zero lines and still passes.
    QTest::newRow("empty file") << QByteArray() << 0 << true;
    QTest::newRow("good record") << QByteArray(":0300300002337A1E\n:00000001FF\n") << 2 << true;
    // Differs from the good record only in its last digit, which breaks the checksum.
    QTest::newRow("bad record") << QByteArray(":0300300002337A1F\n:00000001FF\n") << 2 << false;
    // One bad record ahead of twenty good ones turns the verdict bad; 21 lines are counted.
    QTest::newRow("bad record first of many")
        << QByteArray(":0300300002337A1F\n") + HexTestFiles::records(20) << 21 << false;
    // The blank line is counted and does not fail the checksum.
    QTest::newRow("blank line") << QByteArray(":0300300002337A1E\r\n\r\n:00000001FF\r\n") << 3 << true;
    QTest::newRow("CR line ends") << QByteArray(":0300300002337A1E\r:00000001FF\r") << 2 << true;
    QTest::newRow("no final line end") << QByteArray(":0300300002337A1E\n:00000001FF") << 2 << true;
}

void TestHexFileSession::singleFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, lines);
    QFETCH(bool, ok);
    HexFileSession session;
    // The name is an accepted one, so only the content decides the verdict, and a successful load
    // has no message.
    const BrowseOutcome outcome = session.browse(write("RVC3_17.HEX", content));
    QCOMPARE(outcome.message, QString());
    QCOMPARE(outcome.rows,
             loadedRows("RVC3_17.HEX", lines, ok ? HexFileSession::ChecksumOkRow : HexFileSession::ChecksumBadRow));
    QCOMPARE(session.lineCount(), lines);
}

void TestHexFileSession::sameFileTwiceReportsTwice()
{
    HexFileSession session;
    const QString path = write("rvc3_17.hex", ":00000001FF\r\n");
    const QStringList once = loadedRows("rvc3_17.hex", 1, HexFileSession::ChecksumOkRow);
    QCOMPARE(session.browse(path).rows, once);
    // The same path browsed again reports its four rows again, and the held lines are replaced
    // rather than added to.
    QCOMPARE(session.browse(path).rows, once);
    QCOMPARE(session.lineCount(), 1);
}

void TestHexFileSession::rejectedNameFirstChecksNothing()
{
    HexFileSession session;
    // The name alone decides; the file need not even exist.
    const BrowseOutcome outcome = session.browse(dir_->filePath("XRVC3_17.HEX"));
    QCOMPARE(outcome.message, HexFileSession::WrongNameMessage);
    // With no lines held, the verdict row is the OK one.
    QCOMPARE(outcome.rows, QStringList {HexFileSession::ChecksumOkRow});
    QCOMPARE(session.lineCount(), 0);
}

void TestHexFileSession::rejectedNameRejudgesHeldLines()
{
    HexFileSession session;
    const QString wrongName = write("RVC3_17.HEX.bak", ":00000001FF\r\n");
    // Loaded first so that its two lines, the first one bad, are held when the rejected name
    // comes.
    session.browse(write("RVC_bad.hex", ":0300300002337A1F\r\n:00000001FF\r\n"));

    BrowseOutcome outcome = session.browse(wrongName);
    QCOMPARE(outcome.message, HexFileSession::WrongNameMessage);
    // The rejected file is not read; the verdict judges the held lines, which still fail.
    QCOMPARE(outcome.rows, QStringList {HexFileSession::ChecksumBadRow});
    QCOMPARE(session.lineCount(), 2);
    // Line numbers in lines() start at 1.
    QCOMPARE(session.lines().raw(1), QByteArrayView(":0300300002337A1F"));

    // A good file replaces the held lines, and the same rejected name now reports OK.
    session.browse(write("RVC_good.hex", ":00000001FF\r\n"));
    outcome = session.browse(wrongName);
    QCOMPARE(outcome.message, HexFileSession::WrongNameMessage);
    QCOMPARE(outcome.rows, QStringList {HexFileSession::ChecksumOkRow});
}

void TestHexFileSession::crLfOverReadBufferBoundary()
{
    // A first line of zeros (which passes) puts its CR last in the first read
    // and its LF first in the second; they must make one line end.
    const QByteArray first(MacRomanLineReader::DefaultChunkSize - 1, '0');
    HexFileSession session;
    const BrowseOutcome outcome = session.browse(write("RVC_split.hex", first + "\r\n:00000001FF\r\n"));
    QCOMPARE(outcome.rows, loadedRows("RVC_split.hex", 2, HexFileSession::ChecksumOkRow));
    QCOMPARE(session.lines().raw(1).size(), first.size());
    QCOMPARE(session.lines().raw(2), QByteArrayView(":00000001FF"));
}

void TestHexFileSession::manyRecordsLoadCompletely()
{
    HexFileSession session;
    const BrowseOutcome outcome
        = session.browse(write("RVC_big.hex", HexTestFiles::records(100000) + ":00000001FF\r\n"));
    QCOMPARE(outcome.rows, loadedRows("RVC_big.hex", 100001, HexFileSession::ChecksumOkRow));
    QCOMPARE(session.lines().raw(100000), QByteArrayView(HexTestFiles::dataRecord((99999 * 16) & 0xFFFF, 99999)));
}

void TestHexFileSession::badRecordAtTheVeryEnd()
{
    HexFileSession session;
    const BrowseOutcome outcome
        = session.browse(write("RVC_tail.hex", HexTestFiles::records(5000, "\n") + ":0300300002337A1F"));
    QCOMPARE(outcome.rows, loadedRows("RVC_tail.hex", 5001, HexFileSession::ChecksumBadRow));
}

void TestHexFileSession::macRomanBytesAreKept()
{
    HexFileSession session;
    // The raw byte 0x8A is kept in the line, and text() decodes it as Mac Roman.
    const BrowseOutcome outcome = session.browse(write("RVC_text.hex", "\x8A\r:00000001FF\r"));
    QCOMPARE(outcome.rows, loadedRows("RVC_text.hex", 2, HexFileSession::ChecksumOkRow));
    QCOMPARE(session.lines().text(1), QStringLiteral("ä"));
}

void TestHexFileSession::cancelChangesNothing()
{
    HexFileSession session;
    session.browse(write("RVC_bad.hex", ":0300300002337A1F\r\n"));
    // An empty path stands for a cancelled dialog: no message, no rows, and the held line stays.
    const BrowseOutcome outcome = session.browse(QString());
    QCOMPARE(outcome.message, QString());
    QCOMPARE(outcome.rows, QStringList());
    QCOMPARE(session.lineCount(), 1);
}

void TestHexFileSession::unreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("directory");
    QTest::newRow("missing") << QStringLiteral("RVC_missing.hex") << false;
    QTest::newRow("directory") << QStringLiteral("RVC_folder.hex") << true;
}

void TestHexFileSession::unreadableFile()
{
    QFETCH(QString, name);
    QFETCH(bool, directory);
    const QString path = dir_->filePath(name);
    // The directory case gives a path that exists but cannot be read as a file.
    if (directory)
        QVERIFY(QDir(dir_->path()).mkdir(name));

    HexFileSession session;
    session.browse(write("RVC_bad.hex", ":0300300002337A1F\r\n"));
    const BrowseOutcome outcome = session.browse(path);
    QCOMPARE(outcome.message, HexFileSession::UnreadableMessage);
    // The detail is the path, a colon and a space, then a reason that is not empty.
    QVERIFY(outcome.detail.startsWith(path + ": "));
    QVERIFY(outcome.detail.size() > path.size() + 2);
    QCOMPARE(outcome.rows, QStringList());
    // The failed read keeps the bad line loaded before it.
    QCOMPARE(session.lineCount(), 1);
    QCOMPARE(session.lines().raw(1), QByteArrayView(":0300300002337A1F"));
}

// Runs without an application object; the session needs no event loop.
QTEST_APPLESS_MAIN(TestHexFileSession)
#include "tst_hexfilesession.moc"
