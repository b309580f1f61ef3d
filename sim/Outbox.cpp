#include "Outbox.h"

void Outbox::push(const QByteArray &bytes, qint64 dueMs)
{
    waiting_.append({bytes, dueMs});
}

QList<QByteArray> Outbox::takeDue(qint64 nowMs)
{
    QList<QByteArray> due;
    while (!waiting_.isEmpty() && waiting_.constFirst().dueMs <= nowMs)
        due.append(waiting_.takeFirst().bytes);
    return due;
}

std::optional<qint64> Outbox::nextDue() const
{
    if (waiting_.isEmpty())
        return std::nullopt;
    return waiting_.constFirst().dueMs;
}
