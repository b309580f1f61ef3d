#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QTest>

// Data rows are named by the bytes they carry, such as "C1 14 00 55",
// optionally followed by " | " and a note.
inline QByteArray bytesOfCurrentTag()
{
    QByteArray tag(QTest::currentDataTag());
    if (const qsizetype note = tag.indexOf('|'); note >= 0)
        tag.truncate(note);
    return QByteArray::fromHex(tag.replace(' ', ""));
}

inline QByteArray hexName(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper();
}

inline QByteArrayList hexList(const QList<QByteArray> &datagrams)
{
    QByteArrayList hex;
    for (const QByteArray &datagram : datagrams)
        hex.append(hexName(datagram));
    return hex;
}
