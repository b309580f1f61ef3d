// The configuration session's requests, answers and topics as both ends
// read them: what fits is read back as written, nothing else is read at
// all.
#include <session/SessionMessages.h>
#include <session/SessionTopics.h>

#include <QSet>
#include <QTest>

using namespace SessionMessages;

// Each private slot is a Qt Test case. A slot ending in _data only fills a table, and the slot of
// the same name without the suffix then runs once for each row of that table.
class TestSessionMessages : public QObject
{
    Q_OBJECT
private slots:
    void tokensAreFreshHex();
    void requestReadsBack();
    void unfitRequestsAreNothing_data();
    void unfitRequestsAreNothing();
    void answersReadBack_data();
    void answersReadBack();
    void topicsRoute_data();
    void topicsRoute();
    void userNamesAsTopicLevels_data();
    void userNamesAsTopicLevels();
    void namesAreCleanedBeforeAnyoneShowsThem_data();
    void namesAreCleanedBeforeAnyoneShowsThem();
};

void TestSessionMessages::tokensAreFreshHex()
{
    // Putting 100 tokens into a set catches repeats: a final size of 100 means no two newToken()
    // calls in this run returned the same string.
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString token = newToken();
        QVERIFY2(isToken(token), qPrintable(token));
        seen.insert(token);
    }
    QCOMPARE(seen.size(), 100);
    // A 32-character string with upper-case A to F is refused, while the all-lower-case string of
    // the same length is routed as a token in topicsRoute, so case matters to isToken.
    QVERIFY(!isToken(QStringLiteral("0123456789ABCDEF0123456789abcdef")));
    // The single-level MQTT wildcard "+" is not a token. Tokens become topic levels, as the
    // topicsRoute rows show.
    QVERIFY(!isToken(QStringLiteral("+")));
}

void TestSessionMessages::requestReadsBack()
{
    const Request sent {newToken(), {QStringLiteral("study-pc"), QStringLiteral("rvc-config")}};
    // request() writes the message and readRequest() parses it again. The round trip must give
    // back the same token and the same holder.
    const std::optional<Request> read = readRequest(request(sent));
    QVERIFY(read);
    QCOMPARE(read->token, sent.token);
    QVERIFY(read->holder == sent.holder);
}

void TestSessionMessages::unfitRequestsAreNothing_data()
{
    QTest::addColumn<QByteArray>("payload");

    // The token is fresh and fit, so each row below fails only because of the one field it spoils.
    const QByteArray token = newToken().toLatin1();
    QTest::newRow("not JSON") << QByteArray("open please");
    QTest::newRow("an array") << QByteArray("[1,2]");
    QTest::newRow("no token") << QByteArray(R"({"host":"pc","program":"rvc-ctl"})");
    // A token that isToken refuses sinks the whole request, whether it is too short or is a
    // wildcard, as in the next row.
    QTest::newRow("a short token") << QByteArray(R"({"token":"abc","host":"pc","program":"rvc-ctl"})");
    QTest::newRow("a wildcard token") << QByteArray(R"({"token":"+","host":"pc","program":"rvc-ctl"})");
    QTest::newRow("no host") << QByteArray(R"({"token":")" + token + R"(","program":"rvc-ctl"})");
    QTest::newRow("an empty program") << QByteArray(R"({"token":")" + token + R"(","host":"pc","program":""})");
    // A number where a string belongs is refused, not converted to text.
    QTest::newRow("a host that is a number") << QByteArray(R"({"token":")" + token + R"(","host":7,"program":"x"})");
    QTest::newRow("a host too long") << QByteArray(R"({"token":")" + token + R"(","host":")" + QByteArray(300, 'h')
                                                   + R"(","program":"x"})");
}

void TestSessionMessages::unfitRequestsAreNothing()
{
    QFETCH(QByteArray, payload);
    // readRequest returns std::optional, and "nothing" here means an empty optional.
    QVERIFY(!readRequest(payload));
}

void TestSessionMessages::answersReadBack_data()
{
    // The kind is stored as an int so the table needs no metatype for Answer::Kind. It is cast
    // back in answersReadBack.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("expected");

    // The expected bytes pin the exact output: compact JSON with keys in alphabetical order, so
    // "error" comes before "granted" and "granted" before "holder".
    QTest::newRow("granted") << int(Answer::Kind::Granted) << QByteArray(R"({"granted":true})");
    QTest::newRow("held") << int(Answer::Kind::Held)
                          << QByteArray(R"({"granted":false,"holder":{"host":"study-pc","program":"rvc-config"}})");
    QTest::newRow("offline") << int(Answer::Kind::Offline) << QByteArray(R"({"error":"offline","granted":false})");
    // Ended carries only the reason, under "ended", with no granted key. Refused carries the same
    // reason as "error" next to granted false.
    QTest::newRow("ended") << int(Answer::Kind::Ended) << QByteArray(R"({"ended":"rvc-mqtt is stopping"})");
    QTest::newRow("refused") << int(Answer::Kind::Refused)
                             << QByteArray(R"({"error":"rvc-mqtt is stopping","granted":false})");
}

void TestSessionMessages::answersReadBack()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, expected);

    // One Answer with both holder and reason filled serves every row. answer() writes only what
    // the kind uses, so Granted gives just {"granted":true}.
    const Answer sent {Answer::Kind(kind),
                       {QStringLiteral("study-pc"), QStringLiteral("rvc-config")},
                       QStringLiteral("rvc-mqtt is stopping")};
    QCOMPARE(answer(sent), expected);
    const std::optional<Answer> read = readAnswer(expected);
    QVERIFY(read);
    QCOMPARE(int(read->kind), kind);
    // The holder is compared only for Held, and the reason only for Ended and Refused, because the
    // other kinds' expected bytes do not carry them.
    if (read->kind == Answer::Kind::Held)
        QVERIFY(read->holder == sent.holder);
    if (read->kind == Answer::Kind::Ended || read->kind == Answer::Kind::Refused)
        QCOMPARE(read->reason, sent.reason);
    // granted must be a JSON boolean, and a string "yes" is not coerced.
    QVERIFY(!readAnswer(QByteArray(R"({"granted":"yes"})")));
}

void TestSessionMessages::topicsRoute_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("hasToken");

    using Kind = SessionTopics::Route::Kind;
    // A fixed, valid lower-case token keeps the topics the same on every run.
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString base = QStringLiteral("layout/rvc/tt1/session/");
    QTest::newRow("open") << base + "alice/open" << int(Kind::Open) << "alice" << false;
    QTest::newRow("open without a user name") << base + "-/open" << int(Kind::Open) << "-" << false;
    QTest::newRow("to-rvc") << base + "alice/" + token + "/to-rvc" << int(Kind::ToRvc) << "alice" << true;
    QTest::newRow("close") << base + "bob/" + token + "/close" << int(Kind::Close) << "bob" << true;
    // "end" and a bare "open" sit directly under session/ with no user level, and they route to
    // End and OlderOpen.
    QTest::newRow("the operator's end") << base + "end" << int(Kind::End) << "" << false;
    QTest::newRow("an older client's open") << base + "open" << int(Kind::OlderOpen) << "" << false;
    // A valid token with no user level in front of it is not routed at all.
    QTest::newRow("an older client's bytes") << base + token + "/to-rvc" << int(Kind::None) << "" << false;
    // A from-rvc topic, which the row name calls the bridge's own, routes to None even with a
    // valid user and token.
    QTest::newRow("the bridge's own from-rvc")
        << base + "alice/" + token + "/from-rvc" << int(Kind::None) << "" << false;
    QTest::newRow("a bad token") << base + "alice/XYZ/to-rvc" << int(Kind::None) << "" << false;
    // An empty user level routes to None, which is why an empty name becomes "-" rather than "".
    QTest::newRow("an empty user") << base + "/open" << int(Kind::None) << "" << false;
    QTest::newRow("another turntable") << "layout/rvc/tt2/session/alice/open" << int(Kind::None) << "" << false;
    // One level too many routes to None, so routing checks the level count, not just a prefix.
    QTest::newRow("deeper") << base + "alice/" + token + "/to-rvc/x" << int(Kind::None) << "" << false;
}

void TestSessionMessages::topicsRoute()
{
    QFETCH(QString, topic);
    QFETCH(int, kind);
    QFETCH(QString, user);
    QFETCH(bool, hasToken);

    const SessionTopics topics(QStringLiteral("layout/rvc"), QStringLiteral("tt1"));
    const SessionTopics::Route route = topics.route(topic);
    QCOMPARE(int(route.kind), kind);
    QCOMPARE(route.user, user);
    // Only the ToRvc and Close rows expect a token, because they are the only rows whose topics
    // carry one.
    QCOMPARE(!route.token.isEmpty(), hasToken);
}

void TestSessionMessages::userNamesAsTopicLevels_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("level");

    QTest::newRow("a name") << "alice" << "alice";
    QTest::newRow("none") << "" << "-";
    // A name that cannot be a single topic level gives std::nullopt. That covers a slash, either
    // MQTT wildcard, or a line break.
    QTest::newRow("a slash") << "club/alice" << "";
    QTest::newRow("a wildcard") << "al+ce" << "";
    QTest::newRow("a multi-level wildcard") << "alice#" << "";
    QTest::newRow("a line break") << "alice\nbob" << "";
}

void TestSessionMessages::userNamesAsTopicLevels()
{
    QFETCH(QString, username);
    QFETCH(QString, level);

    // value_or turns std::nullopt into "", which cannot be confused with a real level because an
    // empty name maps to "-".
    QCOMPARE(SessionTopics::userLevel(username).value_or(QString()), level);
}

void TestSessionMessages::namesAreCleanedBeforeAnyoneShowsThem_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a plain name") << "study-pc" << "study-pc";
    // The newline is dropped and the rest is kept, so the text stays on one line.
    QTest::newRow("a forged log line") << "pc\n2026-12-14 rvc.mqtt: lent the RVC" << "pc2026-12-14 rvc.mqtt: lent the RVC";
    // Only the escape character goes and the printable "[2J" stays.
    QTest::newRow("a terminal escape") << "pc\x1b[2J" << "pc[2J";
    // The U+202E right-to-left override is removed like other invisible characters.
    QTest::newRow("text turned around") << QStringLiteral("pc") + QChar(0x202e) + QStringLiteral("gnp.exe")
                                        << "pcgnp.exe";
    // 200 'h' characters come back as exactly MaxShownName of them, so long names are cut rather
    // than refused.
    QTest::newRow("a long name") << QString(200, QLatin1Char('h')) << QString(MaxShownName, QLatin1Char('h'));
}

void TestSessionMessages::namesAreCleanedBeforeAnyoneShowsThem()
{
    QFETCH(QString, host);
    QFETCH(QString, shown);

    const std::optional<Request> read
        = readRequest(request({newToken(), {host, QStringLiteral("rvc-config")}}));
    QVERIFY(read);
    QCOMPARE(read->holder.host, shown);
    // The same on the client's side, for the holder it is told of.
    const std::optional<Answer> told = readAnswer(answer({Answer::Kind::Held, {host, QStringLiteral("rvc-ctl")}}));
    QVERIFY(told);
    QCOMPARE(told->holder.host, shown);
    // Nothing but invisible characters is no name.
    QVERIFY(!readRequest(request({newToken(), {QStringLiteral("\n\t"), QStringLiteral("rvc-config")}})));
}

QTEST_GUILESS_MAIN(TestSessionMessages)
#include "tst_sessionmessages.moc"
