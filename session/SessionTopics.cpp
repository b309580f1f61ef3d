#include "SessionTopics.h"

#include "SessionMessages.h"

#include <topics/TurntableTopics.h>

SessionTopics::SessionTopics(const QString &root, const QString &id)
    : base_(TurntableTopics(root, {}, id).base() + QStringLiteral("session/"))
{ }

QStringList SessionTopics::bridgeSubscriptions() const
{
    return {open(), toRvc(QStringLiteral("+")), close(QStringLiteral("+"))};
}

QStringList SessionTopics::clientSubscriptions(const QString &token) const
{
    return {reply(token), fromRvc(token)};
}

SessionTopics::Route SessionTopics::route(const QString &topic) const
{
    if (!topic.startsWith(base_))
        return {};
    const QStringView rest = QStringView(topic).sliced(base_.size());
    if (rest == QLatin1String("open"))
        return {Route::Kind::Open, {}};
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString token = rest.first(slash).toString();
    if (!SessionMessages::isToken(token))
        return {};
    const QStringView last = rest.sliced(slash + 1);
    if (last == QLatin1String("to-rvc"))
        return {Route::Kind::ToRvc, token};
    if (last == QLatin1String("close"))
        return {Route::Kind::Close, token};
    return {};
}
