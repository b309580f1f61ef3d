/*
 * Builds Intel HEX test input: write() saves bytes and returns the path, or an empty string if
 * opening or writing fails, and dataRecord() and records() make valid sixteen-byte data records.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace HexTestFiles {

inline QString write(const QDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

// A data record of sixteen bytes with a correct checksum.
inline QByteArray dataRecord(int address, int seed)
{
    QByteArray bytes;
    bytes.append(char(16));
    // The address goes in as its low sixteen bits, high byte first.
    bytes.append(char(address >> 8));
    bytes.append(char(address));
    bytes.append(char(0));
    for (int i = 0; i < 16; ++i)
        bytes.append(char(seed * 31 + i * 7));
    int sum = 0;
    for (const char b : bytes)
        sum += static_cast<uchar>(b);
    // The two's complement of the byte sum, so all bytes including it add to zero modulo 256.
    bytes.append(char(-sum));
    return ':' + bytes.toHex().toUpper();
}

inline QByteArray records(int count, const QByteArray &ending = "\r\n")
{
    QByteArray text;
    // A record is 45 characters with CRLF: the colon, 42 hex digits and the ending.
    text.reserve(qsizetype(count) * 45);
    for (int k = 0; k < count; ++k)
        text += dataRecord((k * 16) & 0xFFFF, k) + ending;
    return text;
}

} // namespace HexTestFiles
