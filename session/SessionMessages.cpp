#include "SessionMessages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>

namespace SessionMessages {

namespace {
constexpr qsizetype TokenLength = 32;
constexpr qsizetype MaxReason = 200;

// The text's printable characters, each other one replaced.
QString printable(const QString &text, const QString &replacement)
{
    QString kept;
    for (const char32_t c : text.toUcs4())
        kept += QChar::isPrint(c) ? QString::fromUcs4(&c, 1) : replacement;
    return kept;
}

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

// A name that is text, not too long, and something to show once cleaned.
std::optional<QString> name(const QJsonValue &value)
{
    const QString text = value.toString();
    if (!value.isString() || text.size() > MaxName)
        return std::nullopt;
    QString clean = cleanName(text);
    if (clean.isEmpty())
        return std::nullopt;
    return clean;
}

std::optional<Holder> holder(const QJsonObject &object)
{
    const std::optional<QString> host = name(object.value(QLatin1String("host")));
    const std::optional<QString> program = name(object.value(QLatin1String("program")));
    if (!host || !program)
        return std::nullopt;
    const QJsonValue user = object.value(QLatin1String("user"));
    return Holder {*host, *program, user.isString() ? cleanName(user.toString().left(MaxName)) : QString()};
}

// A reason the bridge gave, for a message to the user: one line, not a
// page.
QString cleanReason(const QString &reason)
{
    return printable(reason.left(MaxReason), QStringLiteral(" ")).simplified();
}

QJsonObject holderObject(const Holder &holder)
{
    QJsonObject object {{QLatin1String("host"), holder.host}, {QLatin1String("program"), holder.program}};
    if (!holder.user.isEmpty())
        object.insert(QLatin1String("user"), holder.user);
    return object;
}
} // namespace

QString cleanName(const QString &name)
{
    QString clean = printable(name, QString()).trimmed();
    // Whole characters only: not half of a pair.
    while (clean.size() > MaxShownName || (!clean.isEmpty() && clean.back().isHighSurrogate()))
        clean.chop(1);
    return clean;
}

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
    case Answer::Kind::Refused:
        return compact({{QLatin1String("granted"), false}, {QLatin1String("error"), answer.reason}});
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
        return Answer {Answer::Kind::Ended, {}, cleanReason(read->value(QLatin1String("ended")).toString())};
    const QJsonValue granted = read->value(QLatin1String("granted"));
    if (!granted.isBool())
        return std::nullopt;
    if (granted.toBool())
        return Answer {Answer::Kind::Granted};
    if (const std::optional<Holder> who = holder(read->value(QLatin1String("holder")).toObject()))
        return Answer {Answer::Kind::Held, *who};
    const QString error = read->value(QLatin1String("error")).toString();
    if (!error.isEmpty() && error != QLatin1String("offline"))
        return Answer {Answer::Kind::Refused, {}, cleanReason(error)};
    return Answer {Answer::Kind::Offline};
}

} // namespace SessionMessages
