#include <update/HexFileName.h>
#include <update/HexRecord.h>

#include <QTest>

class TestHexRecord : public QObject
{
    Q_OBJECT
private slots:
    void nameRule_data();
    void nameRule();
    void checksum_data();
    void checksum();
};

void TestHexRecord::nameRule_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("rvc3_17.hex") << true;
    QTest::newRow("RVC3_17.HEX") << true;
    QTest::newRow("rVc3_17.HeX") << true;
    QTest::newRow("RVChex") << true;
    QTest::newRow("RVC_firmware_hex") << true;
    QTest::newRow("RVC3_17.HEX.bak") << false;
    QTest::newRow("XRVC3_17.HEX") << false;
    QTest::newRow("RV3_17.HEX") << false;
    QTest::newRow("RVChe") << false;
    QTest::newRow("RVC") << false;
    QTest::newRow("hex") << false;
    QTest::newRow(" RVC3_17.HEX") << false;
}

void TestHexRecord::nameRule()
{
    QFETCH(bool, accepted);
    QCOMPARE(HexFileName::isAccepted(QString::fromLatin1(QTest::currentDataTag())), accepted);
}

void TestHexRecord::checksum_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow(":00000001FF") << true;
    QTest::newRow(":0300300002337A1E") << true;
    QTest::newRow(":0300300002337A1F") << false;
    // Sums to 128 modulo 256: the whole byte counts, not its low seven bits.
    QTest::newRow(":0300300002337A9E") << false;
    QTest::newRow(":0300300002337a1e") << true;
    QTest::newRow(":10010000214601360121470136007EFE09D2190140") << true;
    QTest::newRow(":10010000214601360121470136007EFE09D2190141") << false;
    QTest::newRow("") << true;
    QTest::newRow(":") << true;
    // A one-character line is its own checksum field.
    QTest::newRow("F") << false;
    QTest::newRow("0") << true;
    // The count names data far beyond the line: only the count and the
    // line's last two characters are there to add.
    QTest::newRow(":80") << true;
    QTest::newRow(":FF") << false;
    // A field is read up to its first non-hex character.
    QTest::newRow(":1G0000000000FF") << true;
    QTest::newRow(":G100000000") << true;
    // The checksum byte is the line's last two characters, whatever they are.
    QTest::newRow(":00000001FF  ") << false;
    QTest::newRow(":00000001xxFF") << true;
}

void TestHexRecord::checksum()
{
    QFETCH(bool, ok);
    QCOMPARE(HexRecord::checksumOk(QByteArrayView(QTest::currentDataTag())), ok);
}

QTEST_APPLESS_MAIN(TestHexRecord)
#include "tst_hexrecord.moc"
