#pragma once

#include <QString>

// The few calls where the system's socket layer and files differ between
// Unix and Windows: SystemCallsPosix.cpp and SystemCallsWindows.cpp. Codes
// are those libmosquitto leaves in errno: the C library's on Unix,
// Winsock's on Windows.
namespace SystemCalls {

// The system's own words for an error code.
QString errorText(int code);
// The error a non-blocking connect ended with: 0 once it has connected.
int connectError(int socket);
// Why a host name has no address, for a name libmosquitto could not look
// up: it keeps the resolver's answer to itself, so it is asked once more.
QString lookupFailure(const QString &host);
// Whether text is an IPv4 (a dotted quad) or an IPv6 address.
bool isIpv4Address(const QString &text);
bool isIpv6Address(const QString &text);
// Whether others than the file's owner may read it, so a password in it
// is not the owner's alone.
bool readableByOthers(const QString &path);

// The certificate authorities the system trusts, as OpenSSL reads them:
// a folder of hashed files (Unix) or one file of them all (Windows, whose
// store OpenSSL cannot read). Both empty, with why, when there are none.
struct TrustedAuthorities
{
    QString file;
    QString folder;
    QString problem;
};
TrustedAuthorities trustedAuthorities();

} // namespace SystemCalls
