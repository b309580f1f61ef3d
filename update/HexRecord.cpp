#include "HexRecord.h"

namespace HexRecord {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The two-character field at position (counted from 1); characters past the
// end of the line are simply absent.
unsigned field(QByteArrayView line, qsizetype position)
{
    unsigned value = 0;
    for (qsizetype i = position - 1; i < position + 1 && i < line.size(); ++i) {
        const int digit = hexDigit(line[i]);
        if (digit < 0)
            break;
        value = value * 16 + unsigned(digit);
    }
    return value;
}

} // namespace

bool checksumOk(QByteArrayView line)
{
    const unsigned count = field(line, 2);
    unsigned sum = count + field(line, 4) + field(line, 6) + field(line, 8);
    for (unsigned j = 1; j <= count; ++j)
        sum += field(line, 2 * qsizetype(j) + 8);
    sum += field(line.last(qMin<qsizetype>(2, line.size())), 1);
    return sum % 256 == 0;
}

} // namespace HexRecord
