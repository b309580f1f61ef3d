#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the requests and answers of a configuration session say, as JSON:
//   request  {"token": "<32 hex>", "host": "<computer>", "program": "rvc-config"}
//   answer   {"granted": true}
//            {"granted": false, "holder": {"host": H, "program": P, "user": U}}
//            {"granted": false, "error": "offline"}
//            {"granted": false, "error": "<why not, in words>"}
//            {"ended": "<why>"}   (later, when the bridge ends a session)
// The holder's user is the broker user name its topics carry, which the
// broker vouches for; host and program are what the client says of itself.
// Reading never trusts the payload: anything that does not fit is nothing,
// and a name read is cleaned (cleanName) before anyone logs or shows it.
//
// The request, the answers and the goodbye go at QoS 1; the session's
// bytes (to-rvc, from-rvc) at QoS 0. Each end has one connection to the
// broker, which keeps the order and loses nothing while the connections
// stand, and a connection lost ends the session anyway: acknowledgements
// would buy nothing, and cost dearly. A broker that leaves Nagle's
// algorithm on (mosquitto's default) holds each small packet back until
// the one before is acknowledged, and the peer acknowledges a lone
// acknowledgement only after its delayed-ACK time: 40 ms a datagram on
// Linux, where the line itself takes a tenth of a millisecond.
//
// Both ends of a granted session publish an empty message on their bytes
// topic (to-rvc, from-rvc) every HeartbeatMs: no bytes for the line, only
// word that they are still there. Each end gives the session up when the
// other has been silent for SilenceMs, so a client that vanishes (its
// network lost, its computer switched off) frees the RVC within that
// time, sooner than the broker's keep-alive would tell.
namespace SessionMessages {

inline constexpr int HeartbeatMs = 1000;
inline constexpr int SilenceMs = 3000;

// Who holds a session: what its client said of itself.
struct Holder
{
    QString host;
    QString program;
    // Empty for a client without a user name.
    QString user {};

    friend bool operator==(const Holder &, const Holder &) = default;
};

struct Request
{
    QString token;
    Holder holder;
};

struct Answer
{
    enum class Kind { Granted, Held, Offline, Refused, Ended };
    Kind kind = Kind::Offline;
    // Held: who holds the session.
    Holder holder {};
    // Refused, Ended: why, in the bridge's words.
    QString reason {};
};

// Longest host and program name a request may carry: a host name is at
// most 253 characters.
inline constexpr qsizetype MaxName = 253;
// Longest name kept of it for the log, the state and other clients: one
// line, short enough to read.
inline constexpr qsizetype MaxShownName = 64;

// The name without control or other invisible characters (a line break
// would forge a line of the log), cut to MaxShownName; empty when nothing
// is left.
QString cleanName(const QString &name);

// 32 lower-case hex digits, fresh from the system's random source.
QString newToken();
bool isToken(const QString &text);

QByteArray request(const Request &request);
std::optional<Request> readRequest(const QByteArray &payload);

QByteArray answer(const Answer &answer);
std::optional<Answer> readAnswer(const QByteArray &payload);

} // namespace SessionMessages
