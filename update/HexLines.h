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
    // Prepares for a file of the given size, so that loading it neither
    // moves the lines nor their ends.
    void reserveForFile(qsizetype fileSize);

    void append(QByteArrayView line)
    {
        bytes_.append(line.data(), line.size());
        ends_.push_back(bytes_.size());
    }

    qsizetype count() const { return qsizetype(ends_.size()); }
    // Line k, 1 <= k <= count().
    QByteArrayView raw(qsizetype k) const
    {
        const qsizetype begin = k == 1 ? 0 : ends_[k - 2];
        return QByteArrayView(bytes_.constData() + begin, ends_[k - 1] - begin);
    }
    QString text(qsizetype k) const;

private:
    QByteArray bytes_;
    std::vector<qsizetype> ends_;
};
