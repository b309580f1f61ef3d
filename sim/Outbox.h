#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// Datagrams waiting to go out, each with the time it is due. They leave in
// the order they were queued: one that is due early waits behind an older
// one that is not due yet, so an answer is never overtaken by a report
// that it caused.
class Outbox
{
public:
    void push(const QByteArray &bytes, qint64 dueMs);
    // The datagrams at the front that are due at nowMs, in order.
    QList<QByteArray> takeDue(qint64 nowMs);
    // When the front datagram is due; nothing when the box is empty.
    std::optional<qint64> nextDue() const;
    bool isEmpty() const { return waiting_.isEmpty(); }

private:
    struct Entry
    {
        QByteArray bytes;
        qint64 dueMs = 0;
    };
    QList<Entry> waiting_;
};
