#pragma once

#include <QString>
#include <QStringList>

// The topics of the configuration session of one turntable, under
// ROOT/ID/session/: one where a client asks for the RVC, and under each
// session's token one for the answer, one each way for the line's bytes
// and one for the goodbye. rvc-mqtt and the port that opens a session
// through it name them here alone.
class SessionTopics
{
public:
    SessionTopics(const QString &root, const QString &id);

    QString open() const { return base_ + QStringLiteral("open"); }
    QString reply(const QString &token) const { return base_ + token + QStringLiteral("/reply"); }
    QString toRvc(const QString &token) const { return base_ + token + QStringLiteral("/to-rvc"); }
    QString fromRvc(const QString &token) const { return base_ + token + QStringLiteral("/from-rvc"); }
    QString close(const QString &token) const { return base_ + token + QStringLiteral("/close"); }

    // What the bridge listens to: requests, and every session's bytes and
    // goodbye.
    QStringList bridgeSubscriptions() const;
    // What a client of the session listens to.
    QStringList clientSubscriptions(const QString &token) const;

    struct Route
    {
        enum class Kind { None, Open, ToRvc, Close };
        Kind kind = Kind::None;
        QString token;
    };
    // Which of the bridge's topics this is, and for which session.
    Route route(const QString &topic) const;

private:
    QString base_;
};
