#pragma once

#include <QString>

// The RVC's motor status byte (answer 3, report 10) in words.
namespace MotorText {

// "stopped", "turning right", "turning left", "emergency stop".
QString status(int motorStatus);

// One step of a followed turn: the position and the direction arrows of
// the operation window's status field, or how the bridge came to stand.
QString progress(int motorStatus, int position);

} // namespace MotorText
