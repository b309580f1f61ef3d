#include "SystemCalls.h"

#include <QFile>
#include <QTemporaryDir>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <wincrypt.h>

#include <memory>
#include <mutex>

namespace SystemCalls {

namespace {
bool isAddress(int family, const QString &text)
{
    unsigned char address[sizeof(in6_addr)];
    return ::inet_pton(family, text.toLatin1().constData(), address) == 1;
}
} // namespace

// Winsock's codes are the system's: FormatMessage words them, where the C
// library's strerror only knows "Unknown error".
QString errorText(int code)
{
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString words = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    if (text)
        ::LocalFree(text);
    if (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words.isEmpty() ? QStringLiteral("system error %1").arg(code) : words;
}

int connectError(int socket)
{
    int error = 0;
    int length = sizeof error;
    if (::getsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length)
        != 0)
        return ::WSAGetLastError();
    return error;
}

QString lookupFailure(const QString &host)
{
    ADDRINFOW hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOW *found = nullptr;
    const int rc = ::GetAddrInfoW(reinterpret_cast<const wchar_t *>(host.utf16()), nullptr, &hints, &found);
    if (found)
        ::FreeAddrInfoW(found);
    return rc == 0 ? QStringLiteral("no address could be used") : errorText(rc);
}

bool isIpv4Address(const QString &text)
{
    return isAddress(AF_INET, text);
}

bool isIpv6Address(const QString &text)
{
    return isAddress(AF_INET6, text);
}

// Qt reports group and other read access for every file here; a file in
// the user's own profile is the user's alone unless someone shared it, and
// telling everyone to chmod would be noise.
bool readableByOthers(const QString &)
{
    return false;
}

// The system's store of trusted root authorities, written out once a run as
// one PEM file in a folder of the program's own that goes when it ends: the
// store may change while the program runs, but the certificates an earlier
// connection trusted stay good for the next.
TrustedAuthorities trustedAuthorities()
{
    static std::mutex guard;
    static std::unique_ptr<QTemporaryDir> folder;
    static TrustedAuthorities written;
    std::lock_guard lock(guard);
    if (!written.file.isEmpty())
        return written;

    HCERTSTORE store = ::CertOpenSystemStoreW(0, L"ROOT");
    if (!store)
        return {{}, {}, QStringLiteral("the system's store of trusted authorities: %1").arg(errorText(int(::GetLastError())))};
    QByteArray pem;
    int count = 0;
    for (PCCERT_CONTEXT certificate = ::CertEnumCertificatesInStore(store, nullptr); certificate;
         certificate = ::CertEnumCertificatesInStore(store, certificate)) {
        const QByteArray der(reinterpret_cast<const char *>(certificate->pbCertEncoded),
                             int(certificate->cbCertEncoded));
        pem += "-----BEGIN CERTIFICATE-----\n";
        const QByteArray base64 = der.toBase64();
        for (qsizetype at = 0; at < base64.size(); at += 64)
            pem += base64.mid(at, 64) + '\n';
        pem += "-----END CERTIFICATE-----\n";
        ++count;
    }
    ::CertCloseStore(store, 0);
    if (count == 0)
        return {{}, {}, QStringLiteral("the system trusts no certificate authority")};

    auto made = std::make_unique<QTemporaryDir>();
    QFile file(made->filePath(QStringLiteral("trusted-authorities.pem")));
    if (!made->isValid() || !file.open(QIODevice::WriteOnly) || file.write(pem) != pem.size()) {
        return {{}, {}, QStringLiteral("cannot write the system's trusted authorities for OpenSSL: %1")
                            .arg(made->isValid() ? file.errorString() : made->errorString())};
    }
    file.close();
    folder = std::move(made);
    written.file = file.fileName();
    return written;
}

} // namespace SystemCalls
