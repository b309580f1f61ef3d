// The turnouts layout software watches: what the broker must hold for a
// state, and what the bridge publishes as commands, its own echoes and the
// deck's moves follow each other.
#include <bridge/TurnoutBook.h>

#include <QTest>

namespace {

using Publication = TurnoutBook::Publication;
using Payloads = QHash<QString, QByteArray>;

// These are the only two turnout payloads the expected tables use.
const QByteArray Thrown("THROWN");
const QByteArray Closed("CLOSED");

// Emergency is set to false explicitly, so the truth closes the emergency turnout rather than
// leaving it alone.
TurntableState alignedAt(int position)
{
    TurntableState state;
    state.position = position;
    state.aligned = true;
    state.emergency = false;
    return state;
}

TurntableState turning(int from, int target)
{
    TurntableState state;
    state.position = from;
    state.moving = true;
    state.direction = 1;
    state.target = target;
    state.emergency = false;
    return state;
}

// Only position and emergency are set. aligned, moving and target keep TurntableState's defaults.
TurntableState heldAt(int position)
{
    TurntableState state;
    state.position = position;
    state.emergency = true;
    return state;
}

// A step of a sequence: the layout software writes, or the state changes
// and the bridge settles the turnouts.
struct Step
{
    // Heard feeds book.heard() and checks its answer. Settle feeds book.settle() with the truth
    // for state and checks what gets published.
    enum class Kind { Heard, Settle };
    Kind kind = Kind::Settle;
    QString name;
    QByteArray payload;
    // Heard: whether it asks for something (it is not the bridge's echo).
    bool command = false;
    TurntableState state;
    bool settling = false;
    // Settle: what the bridge publishes; all ray turnouts are left out of
    // the comparison on the first settle after a reset.
    QList<Publication> published;
};

Step heard(const QString &name, const QByteArray &payload, bool command)
{
    // A heard step carries no state, and its settling and published fields are unused.
    return {Step::Kind::Heard, name, payload, command, {}, false, {}};
}

Step settle(const TurntableState &state, const QList<Publication> &published, bool settling = false)
{
    return {Step::Kind::Settle, {}, {}, false, state, settling, published};
}

} // namespace

// QTest columns of custom types need these metatype declarations.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(TurntableState)

class TestTurnoutBook : public QObject
{
    Q_OBJECT
private slots:
    void truthFollowsTheState_data();
    void truthFollowsTheState();
    void sequences_data();
    void sequences();
};

void TestTurnoutBook::truthFollowsTheState_data()
{
    QTest::addColumn<TurntableState>("state");
    QTest::addColumn<bool>("settling");
    // Turnout name -> payload, or empty when the bridge leaves it alone.
    QTest::addColumn<Payloads>("expected");

    // Unlike the helpers, only position is set and emergency is left unset. The row expects the
    // emergency turnout to be left alone.
    TurntableState unknown;
    unknown.position = 7;
    TurntableState heldTurning = heldAt(10);
    // The held state keeps a target, and the truth closes it even so.
    heldTurning.target = 15;

    // Aligned at 12, ray 12 is THROWN and its neighbour 13 CLOSED, while the stop and emergency
    // turnouts are CLOSED.
    QTest::newRow("aligned at 12") << alignedAt(12) << false
                                   << Payloads {{"12", Thrown}, {"13", Closed}, {"stop", Closed},
                                                                  {"emergency", Closed}};
    // The target maps to an empty payload, because the layout threw it and the bridge leaves it
    // alone.
    QTest::newRow("turning to 15: its target is the layout's")
        << turning(3, 15) << false
        << Payloads {{"3", Closed}, {"15", {}}, {"emergency", Closed}};
    QTest::newRow("held between rays: nothing aligned, target closed")
        << heldTurning << false
        << Payloads {{"10", Closed}, {"15", Closed}, {"emergency", Thrown}};
    // While a stop is settling, the emergency turnout is left as it stands.
    QTest::newRow("a stop on its way: the emergency turnout stands")
        << alignedAt(4) << true << Payloads {{"4", Thrown}, {"emergency", {}}};
    QTest::newRow("before the RVC said: no ray, no emergency")
        << unknown << false << Payloads {{"7", Closed}, {"emergency", {}}};
}

void TestTurnoutBook::truthFollowsTheState()
{
    QFETCH(TurntableState, state);
    QFETCH(bool, settling);
    QFETCH(Payloads, expected);

    Payloads truth;
    // Insert replaces on a repeated name, so the last publication for a turnout wins.
    for (const Publication &publication : TurnoutBook::truth(state, settling))
        truth.insert(publication.name, publication.payload);
    // Only the turnouts named in the row are checked, and an empty expected value means the
    // turnout is absent from the truth.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(truth.value(it.key()), it.value());
    // A ray THROWN only where the deck stands aligned.
    const qsizetype thrownRays = std::count_if(truth.cbegin(), truth.cend(), [](const QByteArray &payload) {
        return payload == Thrown;
    });
    // Aligned at 12 with emergency CLOSED gives 1 THROWN. The held state gives 0 rays plus the
    // emergency turnout, also 1.
    QCOMPARE(thrownRays, (state.aligned ? 1 : 0) + (truth.value("emergency") == Thrown ? 1 : 0));
}

void TestTurnoutBook::sequences_data()
{
    QTest::addColumn<bool>("hearsOwn");
    QTest::addColumn<QList<Step>>("steps");

    // The layout's THROWN on 12 is a command. Arriving at 12 publishes nothing, because 12 already
    // reads THROWN.
    QTest::newRow("layout throws the target, the deck arrives: no word more")
        << false
        << QList<Step> {settle(alignedAt(3), {}), heard("12", Thrown, true),
                        settle(turning(3, 12), {{"3", Closed}}), settle(alignedAt(12), {})};
    // The newer target 20 replaces 12, and the bridge closes 12 itself.
    QTest::newRow("a superseded target goes closed")
        << false
        << QList<Step> {settle(alignedAt(3), {}), heard("12", Thrown, true), settle(turning(3, 12), {{"3", Closed}}),
                        heard("20", Thrown, true), settle(turning(5, 20), {{"12", Closed}}),
                        settle(alignedAt(20), {})};
    QTest::newRow("an emergency stop mid-turn closes the target")
        << false
        << QList<Step> {settle(alignedAt(5), {}), heard("15", Thrown, true), settle(turning(5, 15), {{"5", Closed}}),
                        settle(heldAt(10), {{"15", Closed}, {"emergency", Thrown}})};
    // Another writer's CLOSED on the emergency turnout counts as a command. Nothing is published
    // while the stop settles, and the next settle puts THROWN back.
    QTest::newRow("a write of others on the emergency turnout is not the bridge's")
        << false
        << QList<Step> {settle(heldAt(10), {}), heard("emergency", Closed, true), settle(heldAt(10), {}, true),
                        settle(heldAt(10), {{"emergency", Thrown}})};
    // A THROWN on the stop turnout is answered at the next settle by the bridge publishing CLOSED.
    QTest::newRow("the stop turnout springs back")
        << false << QList<Step> {settle(alignedAt(2), {}), heard("stop", Thrown, true), settle(alignedAt(2), {{"stop", Closed}})};
    // With hearsOwn, every publication waits for its echo in order. The first settle's THROWN on
    // 12 is matched first, then CLOSED, then THROWN. A fourth THROWN finds no echo pending, so it
    // is a command.
    QTest::newRow("3.1.1: own echoes in order, even when a newer one passed")
        << true
        << QList<Step> {settle(alignedAt(12), {}), heard("12", Thrown, false), settle(turning(12, 14), {{"12", Closed}}),
                        settle(alignedAt(12), {{"12", Thrown}}), heard("12", Closed, false),
                        heard("12", Thrown, false), heard("12", Thrown, true)};
    // A layout THROWN heard while the bridge's CLOSED echo is pending is a command. That CLOSED is
    // still recognised as the echo afterwards.
    QTest::newRow("3.1.1: layout software between two echoes")
        << true
        << QList<Step> {settle(alignedAt(12), {}), heard("12", Thrown, false), settle(turning(12, 14), {{"12", Closed}}),
                        heard("12", Thrown, true), heard("12", Closed, false)};
}

void TestTurnoutBook::sequences()
{
    QFETCH(bool, hearsOwn);
    QFETCH(QList<Step>, steps);

    TurnoutBook book;
    // reset decides whether heard() should expect echoes of the bridge's own publications.
    book.reset(hearsOwn);
    bool first = true;
    for (const Step &step : steps) {
        if (step.kind == Step::Kind::Heard) {
            QCOMPARE(book.heard(step.name, step.payload), step.command);
            continue;
        }
        const QList<Publication> published = book.settle(TurnoutBook::truth(step.state, step.settling));
        // The first settle after a reset publishes every turnout of the truth, so only its size is
        // compared.
        if (first) {
            // After a reset every turnout the bridge speaks for is said.
            QCOMPARE(published.size(), TurnoutBook::truth(step.state, step.settling).size());
            first = false;
            continue;
        }
        QCOMPARE(published, step.published);
    }
}

QTEST_GUILESS_MAIN(TestTurnoutBook)
#include "tst_turnoutbook.moc"
