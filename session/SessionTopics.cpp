#include "SessionTopics.h"

#include "SessionMessages.h"

#include <topics/TurntableTopics.h>

#include <algorithm>

namespace {
const QString NoUser = QStringLiteral("-");
} // namespace

SessionTopics::SessionTopics(const QString &root, const QString &id)
    : base_(TurntableTopics(root, {}, id).base() + QStringLiteral("session/"))
{ }

std::optional<QString> SessionTopics::userLevel(const QString &username)
{
    if (username.isEmpty())
        return NoUser;
    const bool fits = std::none_of(username.cbegin(), username.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#') || !c.isPrint();
    });
    if (!fits || username.size() > SessionMessages::MaxName)
        return std::nullopt;
    return username;
}

QStringList SessionTopics::bridgeSubscriptions() const
{
    const QString anyone = QStringLiteral("+");
    return {open(anyone), toRvc(anyone, anyone), close(anyone, anyone), end(), olderOpen()};
}

QStringList SessionTopics::clientSubscriptions(const QString &user, const QString &token) const
{
    return {reply(user, token), fromRvc(user, token)};
}

SessionTopics::Route SessionTopics::route(const QString &topic) const
{
    if (!topic.startsWith(base_))
        return {};
    const QStringList levels = topic.sliced(base_.size()).split(QLatin1Char('/'));
    if (levels.size() == 1) {
        if (levels.first() == QLatin1String("end"))
            return {Route::Kind::End, {}, {}};
        if (levels.first() == QLatin1String("open"))
            return {Route::Kind::OlderOpen, {}, {}};
        return {};
    }
    const QString &user = levels.first();
    if (user.isEmpty() || !userLevel(user))
        return {};
    if (levels.size() == 2)
        return levels.last() == QLatin1String("open") ? Route {Route::Kind::Open, user, {}} : Route {};
    if (levels.size() != 3 || !SessionMessages::isToken(levels.at(1)))
        return {};
    if (levels.last() == QLatin1String("to-rvc"))
        return {Route::Kind::ToRvc, user, levels.at(1)};
    if (levels.last() == QLatin1String("close"))
        return {Route::Kind::Close, user, levels.at(1)};
    return {};
}
