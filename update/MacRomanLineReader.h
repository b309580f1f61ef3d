#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class QIODevice;

// Reads a text stream line by line without holding more than one buffer of
// it. A line ends at CR, LF or CR LF; the terminator is not part of the
// line, and a last line without terminator still counts. The bytes are
// Mac OS Roman: one byte per character (MacRoman::decode gives the text).
class MacRomanLineReader
{
public:
    static constexpr qsizetype DefaultChunkSize = 64 * 1024;

    explicit MacRomanLineReader(QIODevice &device, qsizetype chunkSize = DefaultChunkSize);

    // The next line's bytes, valid until the next call; nothing at the end
    // of the stream or when reading failed.
    std::optional<QByteArrayView> nextRawLine();
    std::optional<QString> nextLine();

    bool failed() const { return failed_; }
    QString errorString() const { return errorString_; }

private:
    bool refill();

    QIODevice &device_;
    QByteArray chunk_;
    qsizetype pos_ = 0;
    qsizetype filled_ = 0;
    // A line that runs over the end of a chunk is gathered here.
    QByteArray partial_;
    // The previous line ended in CR; an LF at the start of the next chunk
    // belongs to that terminator.
    bool skipLineFeed_ = false;
    bool atEnd_ = false;
    bool failed_ = false;
    QString errorString_;
};
