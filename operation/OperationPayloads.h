#pragma once

#include <QString>

#include <array>

// The payloads of the commands the operation window sends.
namespace OperationPayloads {

// CmdDraaiNaar: direction (1 right, 2 left), target position, 0.
std::array<int, 3> turnTo(int direction, int target);

// CmdRelais from the relay field's text: relay on at that position when the
// value is above 0 (1, position), otherwise relay off (0, 1).
std::array<int, 2> relay(const QString &relayText);

// CmdBrugPoling asks for the polarity opposite to the one the field shows:
// 0 when the field is red (reversed), 1 otherwise (also while still grey).
int polarity(bool fieldIsRed);
// CmdBrugPoling for the polarity wanted: 1 reversed, 0 normal.
int polarityTo(bool reversed);

} // namespace OperationPayloads
