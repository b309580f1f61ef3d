#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>

// The RVC's thirteen adjustable parameters: range, initial value, how a value
// reads on screen and which byte of which settings block carries it. Every
// function depends on its arguments alone, so nothing here needs a window.
namespace SettingsCatalogue {

enum class Block { A, B };

enum class DisplayKind { Percent, Tenths, Count, Kilohertz };

// In block and byte order: the eight of InstellingenBlokA, then the five of
// InstellingenBlokB.
enum class Parameter {
    SnelheidMinimum,
    SnelheidMaximum,
    AfremOptrek,
    CorrectieEind,
    AfremPositie,
    KickstartSnelheid,
    KickstartDuur,
    PWM,
    VertragingStart,
    VertragingBel,
    VertragingSensor,
    VertragingEind,
    VertragingPWMUit,
};

inline constexpr int ParameterCount = 13;
inline constexpr int BlockASize = 8;
inline constexpr int BlockBSize = 5;

using BlockA = std::array<int, BlockASize>;
using BlockB = std::array<int, BlockBSize>;

struct ParameterInfo
{
    Parameter id;
    const char *name;
    Block block;
    // 1-based position of the parameter's byte in its block.
    int byte;
    int minimum;
    int maximum;
    int initial;
    DisplayKind kind;
    // Added to the value to form the wire byte.
    int wireOffset;
    const char *slider;
    const char *field;
    const char *label;
};

// All thirteen, in block and byte order.
std::span<const ParameterInfo> all();
// All thirteen in the order the settings window shows them: the eight of
// block A, then the five of block B. Not byte order: AfremPositie stands
// above CorrectieEind.
std::span<const Parameter> screenOrder();
// The parameters of one block, in byte order.
std::span<const ParameterInfo> parameters(Block block);
const ParameterInfo &info(Parameter parameter);

QString displayText(DisplayKind kind, int value);
QString displayText(Parameter parameter, int value);

int wireByte(Parameter parameter, int value);
// No range check: a byte that decodes outside the range comes back as it is.
int valueOfWireByte(Parameter parameter, int byte);

// Values and bytes in byte order.
BlockA encode(const BlockA &values);
BlockB encode(const BlockB &values);
BlockA decodeA(const BlockA &bytes);
BlockB decodeB(const BlockB &bytes);

BlockA initialValuesA();
BlockB initialValuesB();

// After one of the two speeds has changed: the value the other speed must
// take so that the minimum is not above the maximum, or nothing when it may
// stay as it is. Any other parameter couples nothing.
std::optional<int> coupledSpeed(Parameter changed, int minimum, int maximum);

// The values block A ends with when they are set one at a time in byte
// order and every change runs the speed coupling, as a received block is
// applied: a minimum above the maximum comes down to the maximum.
BlockA coupled(const BlockA &values);

} // namespace SettingsCatalogue
