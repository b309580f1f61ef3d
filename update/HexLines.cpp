#include "HexLines.h"

#include "MacRoman.h"

void HexLines::append(QByteArrayView line)
{
    bytes_.append(line);
    ends_.push_back(bytes_.size());
}

QByteArrayView HexLines::raw(qsizetype k) const
{
    Q_ASSERT(k >= 1 && k <= count());
    const qsizetype begin = k == 1 ? 0 : ends_[k - 2];
    return QByteArrayView(bytes_.constData() + begin, ends_[k - 1] - begin);
}

QString HexLines::text(qsizetype k) const
{
    return MacRoman::decode(raw(k));
}
