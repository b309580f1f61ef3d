#pragma once

#include <QByteArray>
#include <QTest>

// Data rows are named by the bytes they carry, such as "C1 14 00 55".
inline QByteArray bytesOfCurrentTag()
{
    return QByteArray::fromHex(QByteArray(QTest::currentDataTag()).replace(' ', ""));
}

inline QByteArray hexName(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper();
}
