// The configuration session's requests, answers and topics as both ends
// read them: what fits is read back as written, nothing else is read at
// all.
#include <session/SessionMessages.h>
#include <session/SessionTopics.h>

#include <QSet>
#include <QTest>

using namespace SessionMessages;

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
};

void TestSessionMessages::tokensAreFreshHex()
{
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString token = newToken();
        QVERIFY2(isToken(token), qPrintable(token));
        seen.insert(token);
    }
    QCOMPARE(seen.size(), 100);
    QVERIFY(!isToken(QStringLiteral("0123456789ABCDEF0123456789abcdef")));
    QVERIFY(!isToken(QStringLiteral("+")));
}

void TestSessionMessages::requestReadsBack()
{
    const Request sent {newToken(), {QStringLiteral("study-pc"), QStringLiteral("rvc-config")}};
    const std::optional<Request> read = readRequest(request(sent));
    QVERIFY(read);
    QCOMPARE(read->token, sent.token);
    QVERIFY(read->holder == sent.holder);
}

void TestSessionMessages::unfitRequestsAreNothing_data()
{
    QTest::addColumn<QByteArray>("payload");

    const QByteArray token = newToken().toLatin1();
    QTest::newRow("not JSON") << QByteArray("open please");
    QTest::newRow("an array") << QByteArray("[1,2]");
    QTest::newRow("no token") << QByteArray(R"({"host":"pc","program":"rvc-ctl"})");
    QTest::newRow("a short token") << QByteArray(R"({"token":"abc","host":"pc","program":"rvc-ctl"})");
    QTest::newRow("a wildcard token") << QByteArray(R"({"token":"+","host":"pc","program":"rvc-ctl"})");
    QTest::newRow("no host") << QByteArray(R"({"token":")" + token + R"(","program":"rvc-ctl"})");
    QTest::newRow("an empty program") << QByteArray(R"({"token":")" + token + R"(","host":"pc","program":""})");
    QTest::newRow("a host that is a number") << QByteArray(R"({"token":")" + token + R"(","host":7,"program":"x"})");
    QTest::newRow("a host too long") << QByteArray(R"({"token":")" + token + R"(","host":")" + QByteArray(300, 'h')
                                                   + R"(","program":"x"})");
}

void TestSessionMessages::unfitRequestsAreNothing()
{
    QFETCH(QByteArray, payload);
    QVERIFY(!readRequest(payload));
}

void TestSessionMessages::answersReadBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("granted") << int(Answer::Kind::Granted) << QByteArray(R"({"granted":true})");
    QTest::newRow("held") << int(Answer::Kind::Held)
                          << QByteArray(R"({"granted":false,"holder":{"host":"study-pc","program":"rvc-config"}})");
    QTest::newRow("offline") << int(Answer::Kind::Offline) << QByteArray(R"({"error":"offline","granted":false})");
    QTest::newRow("ended") << int(Answer::Kind::Ended) << QByteArray(R"({"ended":"rvc-mqtt is stopping"})");
}

void TestSessionMessages::answersReadBack()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, expected);

    const Answer sent {Answer::Kind(kind),
                       {QStringLiteral("study-pc"), QStringLiteral("rvc-config")},
                       QStringLiteral("rvc-mqtt is stopping")};
    QCOMPARE(answer(sent), expected);
    const std::optional<Answer> read = readAnswer(expected);
    QVERIFY(read);
    QCOMPARE(int(read->kind), kind);
    if (read->kind == Answer::Kind::Held)
        QVERIFY(read->holder == sent.holder);
    if (read->kind == Answer::Kind::Ended)
        QCOMPARE(read->reason, sent.reason);
    QVERIFY(!readAnswer(QByteArray(R"({"granted":"yes"})")));
}

void TestSessionMessages::topicsRoute_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hasToken");

    using Kind = SessionTopics::Route::Kind;
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
    QTest::newRow("open") << "layout/rvc/tt1/session/open" << int(Kind::Open) << false;
    QTest::newRow("to-rvc") << "layout/rvc/tt1/session/" + token + "/to-rvc" << int(Kind::ToRvc) << true;
    QTest::newRow("close") << "layout/rvc/tt1/session/" + token + "/close" << int(Kind::Close) << true;
    QTest::newRow("the bridge's own from-rvc")
        << "layout/rvc/tt1/session/" + token + "/from-rvc" << int(Kind::None) << false;
    QTest::newRow("a bad token") << "layout/rvc/tt1/session/XYZ/to-rvc" << int(Kind::None) << false;
    QTest::newRow("another turntable") << "layout/rvc/tt2/session/open" << int(Kind::None) << false;
    QTest::newRow("deeper") << "layout/rvc/tt1/session/" + token + "/to-rvc/x" << int(Kind::None) << false;
}

void TestSessionMessages::topicsRoute()
{
    QFETCH(QString, topic);
    QFETCH(int, kind);
    QFETCH(bool, hasToken);

    const SessionTopics topics(QStringLiteral("layout/rvc"), QStringLiteral("tt1"));
    const SessionTopics::Route route = topics.route(topic);
    QCOMPARE(int(route.kind), kind);
    QCOMPARE(!route.token.isEmpty(), hasToken);
    // What the bridge subscribes to routes there, wildcards aside.
    QCOMPARE(topics.bridgeSubscriptions().size(), 3);
}

QTEST_GUILESS_MAIN(TestSessionMessages)
#include "tst_sessionmessages.moc"
