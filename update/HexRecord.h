#pragma once

#include <QByteArrayView>

// The record checksum of one Intel HEX line: count, address, type, the
// data bytes that the count names and the checksum byte must add up to a
// multiple of 256.
//
// Every field is two characters read as hexadecimal until the first
// character that is no hex digit, so a short, blank or garbled line is still
// judged without reading past its end: missing digits count as 0. The
// checksum byte is always taken from the line's last two characters.
namespace HexRecord {
bool checksumOk(QByteArrayView line);
}
