/*
 * Tests MacRomanLineReader, which splits a device's bytes into lines at LF, CR or CRLF and decodes
 * them from Mac Roman, along with MacRoman::decode(). readAll() reads every line from an in-memory
 * buffer at a given chunk size, and each line-ending case runs at several chunk sizes so
 * terminators land on chunk edges. A read from a closed device ends the lines and sets the failure
 * flag.
 */
#include <update/MacRoman.h>
#include <update/MacRomanLineReader.h>

#include <QBuffer>
#include <QTest>

namespace {

// Collects lines until nextLine() yields none.
QStringList readAll(const QByteArray &content, qsizetype chunkSize)
{
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    MacRomanLineReader reader(buffer, chunkSize);
    QStringList lines;
    while (const auto line = reader.nextLine())
        lines << *line;
    return lines;
}

} // namespace

class TestMacRomanLineReader : public QObject
{
    Q_OBJECT
private slots:
    void lineEndings_data();
    void lineEndings();
    void crLfSplitOverChunks();
    void upperHalfIsMacRoman_data();
    void upperHalfIsMacRoman();
    void readFailureEndsTheLines();
};

void TestMacRomanLineReader::lineEndings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << QStringList {};
    QTest::newRow("a LF b LF") << QByteArray("a\nb\n") << QStringList {"a", "b"};
    QTest::newRow("a CRLF b CRLF") << QByteArray("a\r\nb\r\n") << QStringList {"a", "b"};
    QTest::newRow("a CR b CR") << QByteArray("a\rb\r") << QStringList {"a", "b"};
    // A last line without a terminator is still returned.
    QTest::newRow("a CR b without end") << QByteArray("a\rb") << QStringList {"a", "b"};
    QTest::newRow("LF") << QByteArray("\n") << QStringList {""};
    QTest::newRow("CR") << QByteArray("\r") << QStringList {""};
    QTest::newRow("CRLF") << QByteArray("\r\n") << QStringList {""};
    // LF then CR is not one terminator: the CR ends an empty line.
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList {"a", "", "b"};
    QTest::newRow("CR CRLF") << QByteArray("a\r\r\nb") << QStringList {"a", "", "b"};
    // After a CRLF, another LF ends an empty line.
    QTest::newRow("CRLF LF") << QByteArray("ab\r\n\ncd") << QStringList {"ab", "", "cd"};
    // Other control bytes and bytes above 0x7F share eight-byte words with
    // the terminators.
    QTest::newRow("control and upper bytes")
        << QByteArray("a\tb\x01\x8A\x0B\x0C\x0E"
                      "yyyyyyy\r\n\x7F\xFF\x0D\x0A\x0D")
        << QStringList {QStringLiteral("a\tb\x01\u00E4\x0B\x0C\x0Eyyyyyyy"), QStringLiteral("\x7F\u02C7"), ""};
    // A line much longer than the small chunk sizes is put together across many reads.
    QTest::newRow("long line") << QByteArray(1000, 'x') + "\r\n:00000001FF"
                               << QStringList {QString(1000, 'x'), ":00000001FF"};
}

void TestMacRomanLineReader::lineEndings()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    for (const qsizetype chunk :
         {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), MacRomanLineReader::DefaultChunkSize})
        QVERIFY2(readAll(content, chunk) == lines, qPrintable(QStringLiteral("chunk size %1").arg(chunk)));
}

void TestMacRomanLineReader::crLfSplitOverChunks()
{
    // The CR closes the first chunk and the LF opens the second.
    QCOMPARE(readAll("abc\r\ndef", 4), (QStringList {"abc", "def"}));
    // Nothing after the split CRLF, so no empty line follows.
    QCOMPARE(readAll("abc\r\n", 4), (QStringList {"abc"}));
    // The lone CR ends an empty line, and the CRLF split over the chunks still counts once.
    QCOMPARE(readAll("abc\r\r\n", 4), (QStringList {"abc", ""}));
}

void TestMacRomanLineReader::upperHalfIsMacRoman_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("80") << QByteArray("\x80") << QStringLiteral("\u00C4");
    QTest::newRow("8A") << QByteArray("\x8A") << QStringLiteral("ä");
    QTest::newRow("A5") << QByteArray("\xA5") << QStringLiteral("\u2022");
    QTest::newRow("CA") << QByteArray("\xCA") << QStringLiteral("\u00A0");
    QTest::newRow("DB") << QByteArray("\xDB") << QStringLiteral("\u20AC");
    QTest::newRow("F0") << QByteArray("\xF0") << QStringLiteral("\uF8FF");
    QTest::newRow("FF") << QByteArray("\xFF") << QStringLiteral("\u02C7");
    // Bytes up to 0x7F pass through unchanged.
    QTest::newRow("ASCII") << QByteArray(":0A ~\x7F") << QStringLiteral(":0A ~\x7F");
}

void TestMacRomanLineReader::upperHalfIsMacRoman()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Checked through the reader, with CRLF ending the line, and through decode() on its own.
    QCOMPARE(readAll(bytes + "\r\n", 64), QStringList {text});
    QCOMPARE(MacRoman::decode(bytes), text);
}

void TestMacRomanLineReader::readFailureEndsTheLines()
{
    QBuffer closed;
    // The buffer is never opened, so the first read fails with Qt's warning.
    MacRomanLineReader reader(closed);
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::read (QBuffer): device not open");
    // A failed read yields no line, and failed() records that the lines ended on an error.
    QVERIFY(!reader.nextRawLine());
    QVERIFY(reader.failed());
}

QTEST_APPLESS_MAIN(TestMacRomanLineReader)
#include "tst_macromanlinereader.moc"
