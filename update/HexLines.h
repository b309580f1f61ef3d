#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// The lines of a loaded file, numbered from 1. They are kept as their
// Mac OS Roman bytes in one block with the end of each line beside it, so a
// large file costs little more than its own size.
class HexLines
{
public:
    void reserveBytes(qsizetype bytes) { bytes_.reserve(bytes); }
    void append(QByteArrayView line);

    qsizetype count() const { return qsizetype(ends_.size()); }
    // Line k, 1 <= k <= count().
    QByteArrayView raw(qsizetype k) const;
    QString text(qsizetype k) const;

private:
    QByteArray bytes_;
    std::vector<qsizetype> ends_;
};
