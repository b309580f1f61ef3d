#pragma once

#include <QString>

// Which firmware files the window accepts: the name must begin with "RVC"
// and end with "hex", in any letter case. Nothing in between is examined,
// not even a dot.
namespace HexFileName {
bool isAccepted(const QString &fileName);
}
