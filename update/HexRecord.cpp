#include "HexRecord.h"

#include <array>

namespace HexRecord {

namespace {

constexpr std::array<signed char, 256> makeDigitTable()
{
    std::array<signed char, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[c] = -1;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = static_cast<signed char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        table[c] = static_cast<signed char>(c - 'A' + 10);
        table[c - 'A' + 'a'] = static_cast<signed char>(c - 'A' + 10);
    }
    return table;
}

constexpr std::array<signed char, 256> digitOf = makeDigitTable();

// The two-character field that starts at index i (from 0) of a line of n
// bytes, read up to its first non-hex character; characters past the end
// of the line are simply absent.
inline unsigned field(const uchar *p, qsizetype n, qsizetype i)
{
    if (i >= n)
        return 0;
    const int high = digitOf[p[i]];
    if (high < 0)
        return 0;
    if (i + 1 >= n)
        return unsigned(high);
    const int low = digitOf[p[i + 1]];
    return low < 0 ? unsigned(high) : unsigned(high * 16 + low);
}

} // namespace

bool checksumOk(QByteArrayView line)
{
    const auto *p = reinterpret_cast<const uchar *>(line.data());
    const qsizetype n = line.size();
    // Positions 2-3, 4-5, 6-7 and 8-9 are indices 1, 3, 5 and 7.
    const unsigned count = field(p, n, 1);
    unsigned sum = count + field(p, n, 3) + field(p, n, 5) + field(p, n, 7);
    // Data byte j sits at positions 2j+8 and 2j+9, index 2j+7; those that
    // start past the end of the line add nothing.
    const qsizetype present = n > 9 ? (n - 8) / 2 : 0;
    const qsizetype last = qMin<qsizetype>(count, present);
    for (qsizetype j = 1; j <= last; ++j)
        sum += field(p, n, 2 * j + 7);
    sum += n >= 2 ? field(p, n, n - 2) : field(p, n, 0);
    return sum % 256 == 0;
}

} // namespace HexRecord
