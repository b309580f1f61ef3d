#include "MacRomanLineReader.h"

#include "MacRoman.h"

#include <QIODevice>

MacRomanLineReader::MacRomanLineReader(QIODevice &device, qsizetype chunkSize)
    : device_(device)
    , chunk_(qMax<qsizetype>(chunkSize, 1), Qt::Uninitialized)
{
}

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
        qsizetype end = pos_;
        // Terminators are the only bytes at or below CR that matter, so one
        // comparison rejects nearly every byte.
        while (end < filled_ && (static_cast<uchar>(data[end]) > '\r' || (data[end] != '\r' && data[end] != '\n')))
            ++end;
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
