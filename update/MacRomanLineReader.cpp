#include "MacRomanLineReader.h"

#include "MacRoman.h"

#include <QIODevice>

#include <cstring>

namespace {

bool isTerminator(char c)
{
    return c == '\r' || c == '\n';
}

// The first CR or LF in [p, end), or end. Eight bytes are tested at once for
// a byte below 14, the range that holds both terminators; only a word with
// such a byte is looked at byte by byte.
const char *findTerminator(const char *p, const char *end)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highBits = 0x8080808080808080ULL;
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if ((word - ones * 14) & ~word & highBits) {
            for (int i = 0; i < 8; ++i) {
                if (isTerminator(p[i]))
                    return p + i;
            }
        }
        p += 8;
    }
    while (p < end && !isTerminator(*p))
        ++p;
    return p;
}

} // namespace

MacRomanLineReader::MacRomanLineReader(QIODevice &device, qsizetype chunkSize)
    : device_(device)
    , chunk_(qMax<qsizetype>(chunkSize, 1), Qt::Uninitialized)
{ }

bool MacRomanLineReader::refill()
{
    if (atEnd_)
        return false;
    const qint64 got = device_.read(chunk_.data(), chunk_.size());
    if (got < 0) {
        failed_ = true;
        errorString_ = device_.errorString();
    }
    if (got <= 0) {
        atEnd_ = true;
        return false;
    }
    pos_ = 0;
    filled_ = got;
    return true;
}

std::optional<QByteArrayView> MacRomanLineReader::nextRawLine()
{
    bool gathering = false;
    partial_.clear();
    for (;;) {
        if (pos_ == filled_ && !refill()) {
            if (failed_ || !gathering)
                return std::nullopt;
            return QByteArrayView(partial_);
        }
        const char *data = chunk_.constData();
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (data[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const qsizetype end = findTerminator(data + pos_, data + filled_) - data;
        if (end == filled_) {
            partial_.append(data + pos_, end - pos_);
            gathering = true;
            pos_ = end;
            continue;
        }
        const QByteArrayView piece(data + pos_, end - pos_);
        skipLineFeed_ = data[end] == '\r';
        pos_ = end + 1;
        if (!gathering)
            return piece;
        partial_.append(piece);
        return QByteArrayView(partial_);
    }
}

std::optional<QString> MacRomanLineReader::nextLine()
{
    if (const auto raw = nextRawLine())
        return MacRoman::decode(*raw);
    return std::nullopt;
}
