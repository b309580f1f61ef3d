/*
 * Checks the settings tables for blocks A and B: their parameters in wire-byte order, initial
 * values within range, display texts, and the conversion between values and 7-bit wire bytes. It
 * also checks whole-block encoding and decoding, the coupling of the minimum and maximum speeds,
 * and the order of rows on screen. Block A rows carry 8 values and block B rows carry 5.
 * decodeReversesEncode reuses the encode rows with inputs and outputs swapped.
 */
#include <settings/SettingsCatalogue.h>

#include <QLocale>
#include <QTest>

#include <algorithm>

using namespace SettingsCatalogue;

// Registering the enums lets them serve as test data columns read with QFETCH.
Q_DECLARE_METATYPE(SettingsCatalogue::Parameter)
Q_DECLARE_METATYPE(SettingsCatalogue::Block)

namespace {
// Converts to QList so QCOMPARE can print both sides when a comparison fails.
QList<int> toList(std::span<const int> values)
{
    return QList<int>(values.begin(), values.end());
}
} // namespace

class TestSettingsCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void blocksListTheirParametersInByteOrder();
    void initialValuesLieInTheirRanges();

    void displayText_data();
    void displayText();
    void tenthsUseAPointInEveryLocale();

    void wireByte_data();
    void wireByte();
    void valueOfWireByte_data();
    void valueOfWireByte();

    void encode_data();
    void encode();
    void decodeReversesEncode_data();
    void decodeReversesEncode();

    void coupledSpeed_data();
    void coupledSpeed();
    void coupledBlock_data();
    void coupledBlock();
    void screenOrderShowsEveryParameterOnce();
};

void TestSettingsCatalogue::blocksListTheirParametersInByteOrder()
{
    QCOMPARE(parameters(Block::A).size(), size_t(BlockASize));
    QCOMPARE(parameters(Block::B).size(), size_t(BlockBSize));
    for (const Block block : {Block::A, Block::B}) {
        // Wire bytes are numbered from 1 with no gaps, in table order.
        int byte = 1;
        for (const ParameterInfo &p : parameters(block)) {
            QCOMPARE(p.block, block);
            QCOMPARE(p.byte, byte++);
            // Comparing addresses shows that info returns the table entry itself, not a copy.
            QCOMPARE(&info(p.id), &p);
        }
    }
    // On the wire the correction comes before the braking positions.
    QCOMPARE(info(Parameter::CorrectieEind).byte, 4);
    QCOMPARE(info(Parameter::AfremPositie).byte, 5);
}

void TestSettingsCatalogue::initialValuesLieInTheirRanges()
{
    for (const ParameterInfo &p : all()) {
        QVERIFY2(p.minimum <= p.initial && p.initial <= p.maximum, p.name);
        // Every value in range must fit one 7-bit wire byte.
        QVERIFY2(SettingsCatalogue::wireByte(p.id, p.minimum) >= 0
                     && SettingsCatalogue::wireByte(p.id, p.maximum) <= 127,
                 p.name);
    }
}

void TestSettingsCatalogue::displayText_data()
{
    QTest::addColumn<Parameter>("parameter");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // Delays, braking pickup and kickstart time are tenths shown with one decimal and "s", so 127
    // gives 12.7s. CorrectieEind is a signed percentage, the speeds are percentages, PWM is in kHz
    // and AfremPositie is a bare number.
    QTest::newRow("delay 0") << Parameter::VertragingStart << 0 << "0.0s";
    QTest::newRow("delay 7") << Parameter::VertragingStart << 7 << "0.7s";
    QTest::newRow("delay 9") << Parameter::VertragingBel << 9 << "0.9s";
    QTest::newRow("delay 10") << Parameter::VertragingSensor << 10 << "1.0s";
    QTest::newRow("delay 15") << Parameter::VertragingEind << 15 << "1.5s";
    QTest::newRow("delay 99") << Parameter::VertragingPWMUit << 99 << "9.9s";
    QTest::newRow("delay 100") << Parameter::VertragingPWMUit << 100 << "10.0s";
    QTest::newRow("delay 127") << Parameter::VertragingSensor << 127 << "12.7s";
    QTest::newRow("AfremOptrek 6") << Parameter::AfremOptrek << 6 << "0.6s";
    QTest::newRow("KickstartDuur 20") << Parameter::KickstartDuur << 20 << "2.0s";
    QTest::newRow("CorrectieEind -20") << Parameter::CorrectieEind << -20 << "-20%";
    QTest::newRow("CorrectieEind -5") << Parameter::CorrectieEind << -5 << "-5%";
    QTest::newRow("CorrectieEind 0") << Parameter::CorrectieEind << 0 << "0%";
    QTest::newRow("CorrectieEind 20") << Parameter::CorrectieEind << 20 << "20%";
    QTest::newRow("SnelheidMaximum 100") << Parameter::SnelheidMaximum << 100 << "100%";
    QTest::newRow("PWM 1") << Parameter::PWM << 1 << "1kHz";
    QTest::newRow("PWM 15") << Parameter::PWM << 15 << "15kHz";
    QTest::newRow("PWM 20") << Parameter::PWM << 20 << "20kHz";
    QTest::newRow("AfremPositie 1") << Parameter::AfremPositie << 1 << "1";
    QTest::newRow("AfremPositie 4") << Parameter::AfremPositie << 4 << "4";
}

void TestSettingsCatalogue::displayText()
{
    QFETCH(Parameter, parameter);
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(SettingsCatalogue::displayText(parameter, value), text);
}

void TestSettingsCatalogue::tenthsUseAPointInEveryLocale()
{
    // The previous default is restored before any QCOMPARE. A failing compare returns early, and
    // otherwise the German default would leak into later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale::German);
    // This confirms the locale really uses a comma, so the point in the output means something.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    const QString tenths = SettingsCatalogue::displayText(Parameter::VertragingStart, 15);
    const QString large = SettingsCatalogue::displayText(Parameter::VertragingSensor, 127);
    QLocale::setDefault(previous);
    QCOMPARE(tenths, QStringLiteral("1.5s"));
    QCOMPARE(large, QStringLiteral("12.7s"));
}

void TestSettingsCatalogue::wireByte_data()
{
    QTest::addColumn<Parameter>("parameter");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("byte");
    // CorrectieEind is moved up by 20 on the wire, so -20..20 becomes 0..40. The other parameters
    // go out unchanged.
    QTest::newRow("CorrectieEind -20") << Parameter::CorrectieEind << -20 << 0;
    QTest::newRow("CorrectieEind 0") << Parameter::CorrectieEind << 0 << 20;
    QTest::newRow("CorrectieEind 20") << Parameter::CorrectieEind << 20 << 40;
    QTest::newRow("PWM 20") << Parameter::PWM << 20 << 20;
    QTest::newRow("SnelheidMinimum 100") << Parameter::SnelheidMinimum << 100 << 100;
    QTest::newRow("VertragingSensor 127") << Parameter::VertragingSensor << 127 << 127;
}

void TestSettingsCatalogue::wireByte()
{
    QFETCH(Parameter, parameter);
    QFETCH(int, value);
    QFETCH(int, byte);
    QCOMPARE(SettingsCatalogue::wireByte(parameter, value), byte);
}

void TestSettingsCatalogue::valueOfWireByte_data()
{
    QTest::addColumn<Parameter>("parameter");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value");
    // This is the inverse of wireByte. CorrectieEind comes back minus 20, for example byte 40
    // gives 20.
    QTest::newRow("CorrectieEind 0") << Parameter::CorrectieEind << 0 << -20;
    QTest::newRow("CorrectieEind 20") << Parameter::CorrectieEind << 20 << 0;
    QTest::newRow("CorrectieEind 40") << Parameter::CorrectieEind << 40 << 20;
    // Outside the range comes back unchanged; the slider decides.
    QTest::newRow("CorrectieEind 41") << Parameter::CorrectieEind << 41 << 21;
    QTest::newRow("PWM 0") << Parameter::PWM << 0 << 0;
    QTest::newRow("AfremPositie 0") << Parameter::AfremPositie << 0 << 0;
    QTest::newRow("SnelheidMaximum 127") << Parameter::SnelheidMaximum << 127 << 127;
}

void TestSettingsCatalogue::valueOfWireByte()
{
    QFETCH(Parameter, parameter);
    QFETCH(int, byte);
    QFETCH(int, value);
    QCOMPARE(SettingsCatalogue::valueOfWireByte(parameter, byte), value);
}

void TestSettingsCatalogue::encode_data()
{
    QTest::addColumn<Block>("block");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("bytes");
    // The initial rows take their values from the catalogue itself. The fourth A byte, 20, is
    // CorrectieEind 0.
    QTest::newRow("A initial") << Block::A << toList(initialValuesA()) << QList<int> {50, 50, 3, 20, 3, 50, 10, 15};
    QTest::newRow("B initial") << Block::B << toList(initialValuesB()) << QList<int> {0, 0, 127, 50, 50};
    // Only the fourth value differs between input and output, because only CorrectieEind is
    // shifted.
    QTest::newRow("A lowest") << Block::A << QList<int> {0, 0, 0, -20, 1, 0, 0, 1}
                              << QList<int> {0, 0, 0, 0, 1, 0, 0, 1};
    QTest::newRow("A highest") << Block::A << QList<int> {100, 100, 6, 20, 4, 100, 20, 20}
                               << QList<int> {100, 100, 6, 40, 4, 100, 20, 20};
    QTest::newRow("B mixed") << Block::B << QList<int> {1, 9, 10, 99, 127} << QList<int> {1, 9, 10, 99, 127};
}

void TestSettingsCatalogue::encode()
{
    QFETCH(Block, block);
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, bytes);
    if (block == Block::A) {
        BlockA in {};
        // std::copy assumes the row has exactly as many values as the block. Every row supplies 8
        // for A and 5 for B.
        std::copy(values.begin(), values.end(), in.begin());
        QCOMPARE(toList(SettingsCatalogue::encode(in)), bytes);
    } else {
        BlockB in {};
        std::copy(values.begin(), values.end(), in.begin());
        QCOMPARE(toList(SettingsCatalogue::encode(in)), bytes);
    }
}

void TestSettingsCatalogue::decodeReversesEncode_data()
{
    // The same rows are reused, with the bytes decoded back into values.
    encode_data();
}

void TestSettingsCatalogue::decodeReversesEncode()
{
    QFETCH(Block, block);
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, bytes);
    if (block == Block::A) {
        BlockA in {};
        std::copy(bytes.begin(), bytes.end(), in.begin());
        QCOMPARE(toList(decodeA(in)), values);
    } else {
        BlockB in {};
        std::copy(bytes.begin(), bytes.end(), in.begin());
        QCOMPARE(toList(decodeB(in)), values);
    }
}

void TestSettingsCatalogue::coupledSpeed_data()
{
    QTest::addColumn<Parameter>("changed");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // -1: the other speed stays as it is.
    QTest::addColumn<int>("other");
    // The result is the new value for the other speed. Raising the minimum above the maximum pulls
    // the maximum up to it, and lowering the maximum under the minimum pulls the minimum down.
    // Equal or ordered speeds, and any other parameter, give no change.
    QTest::newRow("minimum raised 30->70 over maximum 60") << Parameter::SnelheidMinimum << 70 << 60 << 70;
    QTest::newRow("maximum lowered 80->20 under minimum 40") << Parameter::SnelheidMaximum << 40 << 20 << 20;
    QTest::newRow("minimum raised to equal maximum") << Parameter::SnelheidMinimum << 60 << 60 << -1;
    QTest::newRow("maximum lowered to equal minimum") << Parameter::SnelheidMaximum << 40 << 40 << -1;
    QTest::newRow("minimum below maximum") << Parameter::SnelheidMinimum << 30 << 60 << -1;
    QTest::newRow("maximum above minimum") << Parameter::SnelheidMaximum << 30 << 60 << -1;
    QTest::newRow("another parameter couples nothing") << Parameter::KickstartSnelheid << 70 << 60 << -1;
}

void TestSettingsCatalogue::coupledSpeed()
{
    QFETCH(Parameter, changed);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, other);
    const std::optional<int> coupled = SettingsCatalogue::coupledSpeed(changed, minimum, maximum);
    // value_or(-1) turns an empty result into the -1 written in the rows.
    QCOMPARE(coupled.value_or(-1), other);
}

void TestSettingsCatalogue::coupledBlock_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("minimumAfter");
    // A received block keeps its maximum and lowers a larger minimum to it. For example, 80 and 60
    // become 60 and 60, and 100 and 0 become 0 and 0.
    QTest::newRow("received 80 and 60 end at 60 and 60") << 80 << 60 << 60;
    QTest::newRow("received 60 and 80 stay") << 60 << 80 << 60;
    QTest::newRow("equal speeds stay") << 45 << 45 << 45;
    QTest::newRow("maximum 0 takes the minimum down") << 100 << 0 << 0;
}

void TestSettingsCatalogue::coupledBlock()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, minimumAfter);
    // The six other values lie within the ranges the encode rows use, so coupling has no reason to
    // touch them.
    const BlockA values {minimum, maximum, 6, -20, 4, 7, 20, 1};
    const BlockA after = coupled(values);
    QCOMPARE(after[0], minimumAfter);
    QCOMPARE(after[1], maximum);
    // No other parameter is touched.
    QCOMPARE(toList(std::span<const int>(after).subspan(2)), toList(std::span<const int>(values).subspan(2)));
}

void TestSettingsCatalogue::screenOrderShowsEveryParameterOnce()
{
    const std::span<const Parameter> order = screenOrder();
    // The screen order has one entry per parameter. Its first block A size entries belong to block
    // A and the rest to block B.
    QCOMPARE(order.size(), size_t(ParameterCount));
    for (const ParameterInfo &p : all())
        QCOMPARE(std::count(order.begin(), order.end(), p.id), 1);
    // Each block keeps its own rows; on screen the braking positions come
    // before the correction, on the wire after it.
    for (size_t i = 0; i < order.size(); ++i)
        QCOMPARE(info(order[i]).block, i < size_t(BlockASize) ? Block::A : Block::B);
    // On screen, index 3 holds wire byte 5 and index 4 holds wire byte 4.
    QCOMPARE(order[3], Parameter::AfremPositie);
    QCOMPARE(order[4], Parameter::CorrectieEind);
}

// No widgets are created, so no application object is needed.
QTEST_APPLESS_MAIN(TestSettingsCatalogue)
#include "tst_settingscatalogue.moc"
