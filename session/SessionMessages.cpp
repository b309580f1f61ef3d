#include "SessionMessages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>

namespace SessionMessages {

namespace {
constexpr qsizetype TokenLength = 32;

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> object(const QByteArray &payload)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A name that is text, not empty and not too long.
std::optional<QString> name(const QJsonValue &value)
{
    const QString text = value.toString();
    if (!value.isString() || text.isEmpty() || text.size() > MaxName)
        return std::nullopt;
    return text;
}

std::optional<Holder> holder(const QJsonObject &object)
{
    const std::optional<QString> host = name(object.value(QLatin1String("host")));
    const std::optional<QString> program = name(object.value(QLatin1String("program")));
    if (!host || !program)
        return std::nullopt;
    return Holder {*host, *program};
}

QJsonObject holderObject(const Holder &holder)
{
    return {{QLatin1String("host"), holder.host}, {QLatin1String("program"), holder.program}};
}
} // namespace

QString newToken()
{
    quint32 words[TokenLength / 8];
    QRandomGenerator::system()->fillRange(words);
    QString token;
    for (const quint32 word : words)
        token += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return token;
}

bool isToken(const QString &text)
{
    return text.size() == TokenLength && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                   || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

QByteArray request(const Request &request)
{
    QJsonObject object = holderObject(request.holder);
    object.insert(QLatin1String("token"), request.token);
    return compact(object);
}

std::optional<Request> readRequest(const QByteArray &payload)
{
    const std::optional<QJsonObject> read = object(payload);
    if (!read)
        return std::nullopt;
    const QString token = read->value(QLatin1String("token")).toString();
    const std::optional<Holder> who = holder(*read);
    if (!isToken(token) || !who)
        return std::nullopt;
    return Request {token, *who};
}

QByteArray answer(const Answer &answer)
{
    switch (answer.kind) {
    case Answer::Kind::Granted:
        return compact({{QLatin1String("granted"), true}});
    case Answer::Kind::Held:
        return compact({{QLatin1String("granted"), false}, {QLatin1String("holder"), holderObject(answer.holder)}});
    case Answer::Kind::Offline:
        return compact({{QLatin1String("granted"), false}, {QLatin1String("error"), QStringLiteral("offline")}});
    case Answer::Kind::Ended:
        break;
    }
    return compact({{QLatin1String("ended"), answer.reason}});
}

std::optional<Answer> readAnswer(const QByteArray &payload)
{
    const std::optional<QJsonObject> read = object(payload);
    if (!read)
        return std::nullopt;
    if (read->contains(QLatin1String("ended")))
        return Answer {Answer::Kind::Ended, {}, read->value(QLatin1String("ended")).toString()};
    const QJsonValue granted = read->value(QLatin1String("granted"));
    if (!granted.isBool())
        return std::nullopt;
    if (granted.toBool())
        return Answer {Answer::Kind::Granted};
    if (const std::optional<Holder> who = holder(read->value(QLatin1String("holder")).toObject()))
        return Answer {Answer::Kind::Held, *who};
    return Answer {Answer::Kind::Offline};
}

} // namespace SessionMessages
