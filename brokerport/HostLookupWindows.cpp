#include "HostLookup.h"
#include <mqtt/SystemCalls.h>

#include <QMetaObject>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <mutex>
#include <string>

// In ws2_32 since Windows 8, in MinGW's import library, not in its headers.
extern "C" INT WSAAPI GetAddrInfoExOverlappedResult(LPOVERLAPPED overlapped);

namespace {

// Guards every request's owner: the lookup's side clears it, the system's
// thread reads it.
std::mutex ownerGuard;

void startWinsock()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    });
}

QString firstAddress(const ADDRINFOEXW *found)
{
    // MinGW declares the next entry with another spelling of the same type.
    for (; found; found = reinterpret_cast<const ADDRINFOEXW *>(found->ai_next)) {
        wchar_t text[INET6_ADDRSTRLEN] = {};
        const void *address = nullptr;
        if (found->ai_family == AF_INET)
            address = &reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr;
        else if (found->ai_family == AF_INET6)
            address = &reinterpret_cast<const sockaddr_in6 *>(found->ai_addr)->sin6_addr;
        if (address && ::InetNtopW(found->ai_family, address, text, INET6_ADDRSTRLEN))
            return QString::fromWCharArray(text);
    }
    return {};
}

} // namespace

// Winsock looks the name up on a thread of its own and signals an event;
// the system's thread pool waits for it and passes the answer to the loop.
// The request belongs to that wait, not to the lookup: Winsock writes into
// it until it is done, even after the program has stopped caring.
struct HostLookup::Pending
{
    OVERLAPPED overlapped {};
    ADDRINFOEXW *result = nullptr;
    HANDLE wait = nullptr;
    std::wstring name;
    HostLookup *owner = nullptr;
    unsigned generation = 0;

    // Tells the owner, if one still wants it, and frees the request.
    static void answer(Pending *pending, INT error)
    {
        const QString address = error == 0 ? firstAddress(pending->result) : QString();
        QString reason;
        if (error != 0)
            reason = SystemCalls::errorText(error);
        else if (address.isEmpty())
            reason = QStringLiteral("no address could be used");
        {
            std::lock_guard lock(ownerGuard);
            if (HostLookup *owner = pending->owner) {
                owner->pending_ = nullptr;
                // Dropped with the owner, should it go before the loop
                // gets there.
                QMetaObject::invokeMethod(
                    owner, [owner, generation = pending->generation, address,
                            reason] { owner->finish(generation, address, reason); },
                    Qt::QueuedConnection);
            }
        }
        ::CloseHandle(pending->overlapped.hEvent);
        if (pending->result)
            ::FreeAddrInfoExW(pending->result);
        delete pending;
    }

    static void CALLBACK signalled(void *context, BOOLEAN)
    {
        auto *pending = static_cast<Pending *>(context);
        // Not waited for: a wait cannot wait for its own callback.
        ::UnregisterWait(pending->wait);
        answer(pending, ::GetAddrInfoExOverlappedResult(&pending->overlapped));
    }
};

void HostLookup::start(const QString &host)
{
    abort();
    startWinsock();
    auto *pending = new Pending;
    pending->name = host.toStdWString();
    pending->owner = this;
    pending->generation = ++generation_;
    pending_ = pending;
    pending->overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Waited for before the lookup starts, so the answer cannot come before
    // the wait is known.
    if (!pending->overlapped.hEvent
        || !::RegisterWaitForSingleObject(&pending->wait, pending->overlapped.hEvent, &Pending::signalled, pending,
                                          INFINITE, WT_EXECUTEONLYONCE)) {
        Pending::answer(pending, INT(::GetLastError()));
        return;
    }
    ADDRINFOEXW hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    const INT rc = ::GetAddrInfoExW(pending->name.c_str(), nullptr, NS_ALL, nullptr, &hints, &pending->result,
                                    nullptr, &pending->overlapped, nullptr, nullptr);
    if (rc == WSA_IO_PENDING)
        return;
    // Answered at once, or refused outright: no event comes, so the wait
    // goes (none of its callbacks can be running) and the answer is told
    // from here, through the loop all the same.
    ::UnregisterWaitEx(pending->wait, INVALID_HANDLE_VALUE);
    Pending::answer(pending, rc);
}

void HostLookup::abort()
{
    std::lock_guard lock(ownerGuard);
    if (pending_)
        pending_->owner = nullptr;
    pending_ = nullptr;
}
