#include "SettingsCatalogue.h"

#include <cstdlib>

namespace SettingsCatalogue {

namespace {

using K = DisplayKind;
using P = Parameter;

// clang-format off
constexpr std::array<ParameterInfo, ParameterCount> Table{{
    {P::SnelheidMinimum,   "SnelheidMinimum",   Block::A, 1,   0, 100,  50, K::Percent,    0, "SdrSnelheidMinimum",   "TextFSnelheidMinimum",   "LblMinimumSnelheid"},
    {P::SnelheidMaximum,   "SnelheidMaximum",   Block::A, 2,   0, 100,  50, K::Percent,    0, "SdrSnelheidMaximum",   "TextFSnelheidMaximum",   "LblMaximumSnelheid"},
    {P::AfremOptrek,       "AfremOptrek",       Block::A, 3,   0,   6,   3, K::Tenths,     0, "SdrAfremOptrek",       "TextFOptrekAfrem",       "LblAfremOptrek"},
    {P::CorrectieEind,     "CorrectieEind",     Block::A, 4, -20,  20,   0, K::Percent,   20, "SdrCorrectieEind",     "TextFCorrectieEind",     "LblCorrecteEind"},
    {P::AfremPositie,      "AfremPositie",      Block::A, 5,   1,   4,   3, K::Count,      0, "SdrAfremPositie",      "TextFAfremPositie",      "LblAfremPositie"},
    {P::KickstartSnelheid, "KickstartSnelheid", Block::A, 6,   0, 100,  50, K::Percent,    0, "SdrKickstartSnelheid", "TextFKickstartSnelheid", "LblKickStartSnelheid"},
    {P::KickstartDuur,     "KickstartDuur",     Block::A, 7,   0,  20,  10, K::Tenths,     0, "SdrKickstartDuur",     "TextFKickStartDuur",     "LblKickStartDuur"},
    {P::PWM,               "PWM",               Block::A, 8,   1,  20,  15, K::Kilohertz,  0, "SdrPWM",               "TextFPWM",               "LblPWM"},
    {P::VertragingStart,   "VertragingStart",   Block::B, 1,   0, 127,   0, K::Tenths,     0, "SdrVertragingStart",   "TextFVertragingStart",   "LblVertragingStart"},
    {P::VertragingBel,     "VertragingBel",     Block::B, 2,   0, 127,   0, K::Tenths,     0, "SdrVertragingBel",     "TextFVertragingBel",     "LblVertragingBel"},
    {P::VertragingSensor,  "VertragingSensor",  Block::B, 3,   0, 127, 127, K::Tenths,     0, "SdrVertragingSensor",  "TextFVertragingSensor",  "LblVertragingSensor"},
    {P::VertragingEind,    "VertragingEind",    Block::B, 4,   0, 127,  50, K::Tenths,     0, "SdrVertragingEind",    "TextFVertragingEind",    "LblVertragingEind"},
    {P::VertragingPWMUit,  "VertragingPWMUit",  Block::B, 5,   0, 127,  50, K::Tenths,     0, "SdrVertragingPWMUit",  "TextFVertragingPWMUit",  "LblVertragingEindafschakelen"},
}};
// clang-format on

constexpr std::array<Parameter, ParameterCount> ScreenOrder {
    P::SnelheidMinimum,  P::SnelheidMaximum,   P::AfremOptrek,      P::AfremPositie,
    P::CorrectieEind,    P::KickstartSnelheid, P::KickstartDuur,    P::PWM,
    P::VertragingStart,  P::VertragingBel,     P::VertragingSensor, P::VertragingEind,
    P::VertragingPWMUit,
};

template<size_t N> std::array<int, N> encodeBlock(Block block, const std::array<int, N> &values)
{
    std::array<int, N> bytes {};
    const auto params = parameters(block);
    for (size_t i = 0; i < N; ++i)
        bytes[i] = wireByte(params[i].id, values[i]);
    return bytes;
}

template<size_t N> std::array<int, N> decodeBlock(Block block, const std::array<int, N> &bytes)
{
    std::array<int, N> values {};
    const auto params = parameters(block);
    for (size_t i = 0; i < N; ++i)
        values[i] = valueOfWireByte(params[i].id, bytes[i]);
    return values;
}

template<size_t N> std::array<int, N> initialValues(Block block)
{
    std::array<int, N> values {};
    const auto params = parameters(block);
    for (size_t i = 0; i < N; ++i)
        values[i] = params[i].initial;
    return values;
}

} // namespace

std::span<const ParameterInfo> all()
{
    return Table;
}

std::span<const Parameter> screenOrder()
{
    return ScreenOrder;
}

std::span<const ParameterInfo> parameters(Block block)
{
    const std::span<const ParameterInfo> table(Table);
    return block == Block::A ? table.first(BlockASize) : table.subspan(BlockASize, BlockBSize);
}

const ParameterInfo &info(Parameter parameter)
{
    return Table[static_cast<size_t>(parameter)];
}

QString displayText(DisplayKind kind, int value)
{
    switch (kind) {
    case DisplayKind::Percent:
        return QString::number(value) + QLatin1Char('%');
    case DisplayKind::Tenths: {
        // Built by hand: the separator is a point in every locale.
        const QString sign = value < 0 ? QStringLiteral("-") : QString();
        const int tenths = std::abs(value);
        return sign + QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10) + QLatin1Char('s');
    }
    case DisplayKind::Count:
        return QString::number(value);
    case DisplayKind::Kilohertz:
        return QString::number(value) + QLatin1String("kHz");
    }
    return {};
}

QString displayText(Parameter parameter, int value)
{
    return displayText(info(parameter).kind, value);
}

int wireByte(Parameter parameter, int value)
{
    return value + info(parameter).wireOffset;
}

int valueOfWireByte(Parameter parameter, int byte)
{
    return byte - info(parameter).wireOffset;
}

BlockA encode(const BlockA &values)
{
    return encodeBlock(Block::A, values);
}

BlockB encode(const BlockB &values)
{
    return encodeBlock(Block::B, values);
}

BlockA decodeA(const BlockA &bytes)
{
    return decodeBlock(Block::A, bytes);
}

BlockB decodeB(const BlockB &bytes)
{
    return decodeBlock(Block::B, bytes);
}

BlockA initialValuesA()
{
    return initialValues<BlockASize>(Block::A);
}

BlockB initialValuesB()
{
    return initialValues<BlockBSize>(Block::B);
}

std::optional<int> coupledSpeed(Parameter changed, int minimum, int maximum)
{
    // Equal speeds are allowed; only a minimum above the maximum moves the other.
    if (minimum <= maximum)
        return std::nullopt;
    if (changed == Parameter::SnelheidMinimum)
        return minimum;
    if (changed == Parameter::SnelheidMaximum)
        return maximum;
    return std::nullopt;
}

BlockA coupled(const BlockA &values)
{
    constexpr auto minimum = static_cast<size_t>(Parameter::SnelheidMinimum);
    constexpr auto maximum = static_cast<size_t>(Parameter::SnelheidMaximum);
    BlockA result = values;
    // Setting the minimum first may raise the maximum, but the maximum then
    // takes its own value, so its rule alone decides what stays.
    if (const auto lowered = coupledSpeed(Parameter::SnelheidMaximum, result[minimum], result[maximum]))
        result[minimum] = *lowered;
    return result;
}

} // namespace SettingsCatalogue
