#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

// The Mac OS Roman character set, which firmware files are written in.
// Every byte is one character, so a line keeps its byte positions as
// character positions.
namespace MacRoman {
QChar toUnicode(uchar byte);
QString decode(QByteArrayView bytes);
} // namespace MacRoman
