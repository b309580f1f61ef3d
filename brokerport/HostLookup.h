#pragma once

#include <QObject>
#include <QString>

// A broker's host name turned into an address without holding up the event
// loop: libmosquitto would look it up itself, and wait for the name server
// while no window is drawn. The system's side is HostLookupQt.cpp (Qt's
// lookup thread) or HostLookupWindows.cpp (Winsock's own asynchronous
// lookup); either way the answer comes back on the loop.
class HostLookup : public QObject
{
    Q_OBJECT
public:
    explicit HostLookup(QObject *parent = nullptr);
    // Gives up a lookup under way: its answer is never told.
    ~HostLookup() override;

    // An IPv4 or IPv6 address, which needs no name server.
    static bool isAddress(const QString &host);

    // Looks host up, giving up any earlier lookup; found() or failed()
    // follows from the event loop, never from inside start().
    void start(const QString &host);
    void abort();
    bool busy() const { return pending_ != nullptr; }

signals:
    void found(const QString &address);
    // The system's words for why the name has no address.
    void failed(const QString &reason);

private:
    void finish(unsigned generation, const QString &address, const QString &reason);

    struct Pending;
    Pending *pending_ = nullptr;
    // Which start() an answer belongs to: one already on its way to the
    // loop is not told once another lookup has started.
    unsigned generation_ = 0;
};
