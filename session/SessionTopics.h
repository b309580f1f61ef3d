#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The topics of the configuration sessions of one turntable, under
// ROOT/ID/session/. Each session lives under the broker user name of the
// client that asked for it, so the broker's access rules can give every
// user its own sessions and no one else's (mosquitto: a pattern with %u):
//   USER/open                 the client asks for the RVC
//   USER/TOKEN/reply          the bridge's answer, and why it ended one
//   USER/TOKEN/to-rvc         bytes for the line, and the client's heartbeat
//   USER/TOKEN/from-rvc       the line's bytes, and the bridge's heartbeat
//   USER/TOKEN/close          the client's goodbye, also its last will
//   end                       the operator ends whatever session holds it
// USER is "-" for a client without a user name. Older clients asked on
// open and TOKEN/reply directly under session/: the bridge still hears
// that request, only to refuse it with why. rvc-mqtt and the port that
// opens a session through it name these topics here alone.
class SessionTopics
{
public:
    SessionTopics(const QString &root, const QString &id);

    // The level a user name takes in these topics; nothing when the name
    // cannot be one topic level (it holds '/', '+', '#' or a control
    // character: the broker would not match it to its own rules either).
    static std::optional<QString> userLevel(const QString &username);

    QString open(const QString &user) const { return base_ + user + QStringLiteral("/open"); }
    QString reply(const QString &user, const QString &token) const { return under(user, token, "reply"); }
    QString toRvc(const QString &user, const QString &token) const { return under(user, token, "to-rvc"); }
    QString fromRvc(const QString &user, const QString &token) const { return under(user, token, "from-rvc"); }
    QString close(const QString &user, const QString &token) const { return under(user, token, "close"); }
    QString end() const { return base_ + QStringLiteral("end"); }
    QString olderOpen() const { return base_ + QStringLiteral("open"); }
    QString olderReply(const QString &token) const { return base_ + token + QStringLiteral("/reply"); }

    // What the bridge listens to: requests, every session's bytes and
    // goodbye, the operator's end, and the older form of request.
    QStringList bridgeSubscriptions() const;
    // What a client of the session listens to.
    QStringList clientSubscriptions(const QString &user, const QString &token) const;

    struct Route
    {
        enum class Kind { None, Open, ToRvc, Close, End, OlderOpen };
        Kind kind = Kind::None;
        // The user level (Open, ToRvc, Close) and the token (ToRvc, Close).
        QString user;
        QString token;
    };
    // Which of the bridge's topics this is, and for which session.
    Route route(const QString &topic) const;

private:
    QString under(const QString &user, const QString &token, const char *last) const
    {
        return base_ + user + QLatin1Char('/') + token + QLatin1Char('/') + QLatin1String(last);
    }

    QString base_;
};
