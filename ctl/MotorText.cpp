#include "MotorText.h"

#include <link/Protocol.h>

namespace MotorText {

QString status(int motorStatus)
{
    switch (motorStatus) {
    case Protocol::MotorStopped:
        return QStringLiteral("stopped");
    case Protocol::MotorRight:
        return QStringLiteral("turning right");
    case Protocol::MotorLeft:
        return QStringLiteral("turning left");
    case Protocol::MotorEmergency:
        return QStringLiteral("emergency stop");
    default:
        return QStringLiteral("unknown status %1").arg(motorStatus);
    }
}

QString progress(int motorStatus, int position)
{
    QString where = QStringLiteral("position %1 ").arg(position);
    switch (motorStatus) {
    case Protocol::MotorRight:
        return where + QStringLiteral(">>>");
    case Protocol::MotorLeft:
        return where + QStringLiteral("<<<");
    default:
        return where + status(motorStatus);
    }
}

} // namespace MotorText
