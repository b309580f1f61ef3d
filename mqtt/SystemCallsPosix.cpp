#include "SystemCalls.h"

#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace SystemCalls {

namespace {
bool isAddress(int family, const QString &text)
{
    unsigned char address[sizeof(in6_addr)];
    return ::inet_pton(family, text.toLatin1().constData(), address) == 1;
}
} // namespace

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

int connectError(int socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

QString lookupFailure(const QString &host)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int rc = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (found)
        ::freeaddrinfo(found);
    return QString::fromUtf8(rc == 0 ? "no address could be used" : ::gai_strerror(rc));
}

bool isIpv4Address(const QString &text)
{
    return isAddress(AF_INET, text);
}

bool isIpv6Address(const QString &text)
{
    return isAddress(AF_INET6, text);
}

bool readableByOthers(const QString &path)
{
    return QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// Debian and its kin, then Fedora's, then the BSDs'.
TrustedAuthorities trustedAuthorities()
{
    for (const char *folder : {"/etc/ssl/certs", "/etc/pki/tls/certs", "/usr/local/share/certs"}) {
        if (QFileInfo(QLatin1String(folder)).isDir())
            return {{}, QLatin1String(folder), {}};
    }
    return {{}, {}, QStringLiteral("this system keeps no folder of the authorities it trusts")};
}

} // namespace SystemCalls
