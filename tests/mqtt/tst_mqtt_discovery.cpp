// rvc-mqtt's announcements to Home Assistant on a real broker: each
// turntable one device whose configs carry what Home Assistant's discovery
// documentation requires, whose templates (rendered by Jinja, as Home
// Assistant renders them) read the bridge's own topics right, announced
// again when Home Assistant starts, and whose select and buttons drive the
// simulator through the bridge's command topics.
#include "BridgeRig.h"

#include <link/Datagram.h>
#include <link/Protocol.h>
#include <bridge/TurntableState.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTest>

namespace {

constexpr int Patience = BridgeRig::Patience;
// Every config topic is checked under this prefix, as is the late probe's subscription;
// prefixAndSwitch covers announcements under a prefix chosen with --discovery-prefix.
const QString Prefix = QStringLiteral("homeassistant");

// The abbreviations of Home Assistant's discovery documentation, for the
// keys its checks below name and those its entities here use.
const QHash<QString, QString> &abbreviations()
{
    // The table is a function-local static, so it is built once on first use and then shared by
    // every expanded() call; a key not in the table keeps its own name.
    static const QHash<QString, QString> table {
        {"avty", "availability"},
        {"avty_mode", "availability_mode"},
        {"avty_t", "availability_topic"},
        {"avty_tpl", "availability_template"},
        {"cmd_t", "command_topic"},
        {"cmd_tpl", "command_template"},
        {"cmps", "components"},
        {"dev", "device"},
        {"dev_cla", "device_class"},
        {"e", "encoding"},
        {"en", "enabled_by_default"},
        {"ent_cat", "entity_category"},
        {"ic", "icon"},
        {"json_attr_t", "json_attributes_topic"},
        {"o", "origin"},
        {"obj_id", "object_id"},
        {"ops", "options"},
        {"opt", "optimistic"},
        {"p", "platform"},
        {"pl_avail", "payload_available"},
        {"pl_not_avail", "payload_not_available"},
        {"pl_off", "payload_off"},
        {"pl_on", "payload_on"},
        {"pl_prs", "payload_press"},
        {"ret", "retain"},
        {"stat_t", "state_topic"},
        {"t", "topic"},
        {"uniq_id", "unique_id"},
        {"val_tpl", "value_template"},
        // The device's and the origin's.
        {"cns", "connections"},
        {"cu", "configuration_url"},
        {"hw", "hw_version"},
        {"ids", "identifiers"},
        {"mdl", "model"},
        {"mdl_id", "model_id"},
        {"mf", "manufacturer"},
        {"sa", "suggested_area"},
        {"sn", "serial_number"},
        {"sw", "sw_version"},
        {"url", "support_url"},
    };
    return table;
}

// Rewrites every abbreviated key into its full name, at every depth through objects and arrays, so
// the checks below can ask for "components" or "state_topic" however the bridge spelled them;
// values that are neither object nor array are returned as they are.
QJsonValue expanded(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray items;
        for (const QJsonValue &item : value.toArray())
            items.append(expanded(item));
        return items;
    }
    if (!value.isObject())
        return value;
    QJsonObject object;
    const QJsonObject abbreviated = value.toObject();
    // Component names are keys too and go through the table as well; the names read in this file,
    // such as position, stop or release, are not in it and stay unchanged.
    for (auto it = abbreviated.begin(); it != abbreviated.end(); ++it)
        object.insert(abbreviations().value(it.key(), it.key()), expanded(it.value()));
    return object;
}

// What each platform's documentation marks required.
const QHash<QString, QStringList> requiredKeys {
    {"select", {"command_topic", "options"}},
    {"button", {"command_topic"}},
    {"binary_sensor", {"state_topic"}},
    {"sensor", {"state_topic"}},
};

// Matches only <prefix>/device/<one segment>/config: the prefix adds one slash and "/device/" plus
// the segment's own slash add two more, so the count of three rejects deeper topics; with the
// default prefix, topics announced under another prefix fail the startsWith test.
bool isConfigTopic(const QString &topic)
{
    return topic.startsWith(Prefix + QStringLiteral("/device/")) && topic.endsWith(QLatin1String("/config"))
        && topic.count(QLatin1Char('/')) == 3;
}

// The last config heard whose entities read the turntable's state, keys
// written out.
QJsonObject configOf(const MqttProbe &probe, const QString &id)
{
    // Walks from the newest message back, so after a re-announcement the newest config for the
    // turntable is the one returned.
    for (qsizetype i = probe.messages().size() - 1; i >= 0; --i) {
        const MqttProbe::Message &message = probe.messages().at(i);
        if (!isConfigTopic(message.topic))
            continue;
        // A payload that is not a JSON object gives an empty object here, which then has no
        // components and is passed over.
        const QJsonObject config = expanded(QJsonDocument::fromJson(message.payload).object()).toObject();
        // A config belongs to the turntable when any one of its components reads rvc/<id>/state;
        // with two turntables on one bridge this is how north's device is told from south's.
        for (const QJsonValue &component : config.value(QLatin1String("components")).toObject()) {
            if (component.toObject().value(QLatin1String("state_topic")).toString()
                == QStringLiteral("rvc/%1/state").arg(id))
                return config;
        }
    }
    // Empty while nothing matching has arrived, which is why the tests poll for a non-empty result
    // before reading one.
    return {};
}

QJsonObject component(const QJsonObject &config, const QString &key)
{
    // A missing components object or key yields an empty object, so the callers' value() lookups
    // give undefined or their defaults rather than failing here.
    return config.value(QLatin1String("components")).toObject().value(key).toObject();
}

// Each template rendered with its payload by Jinja.
QStringList rendered(const QList<std::pair<QString, QByteArray>> &jobs)
{
    // All jobs go to the script in one JSON array of {template, value} pairs and one process run,
    // and the answers are read back by position, so callers match result i to job i.
    QJsonArray input;
    for (const auto &[text, payload] : jobs)
        input.append(QJsonObject {{"template", text}, {"value", QString::fromUtf8(payload)}});
    QProcess python;
    python.start(qEnvironmentVariable("RVC_PYTHON"), {qEnvironmentVariable("RVC_RENDER_TEMPLATES")});
    // On a start failure the only entry is the message itself, so a caller's comparison fails and
    // shows that text.
    if (!python.waitForStarted(Patience))
        return {QStringLiteral("python3 does not start: set RVC_PYTHON")};
    python.write(QJsonDocument(input).toJson());
    // Closing stdin tells the script that its input is complete, so it can parse the array and
    // answer.
    python.closeWriteChannel();
    python.waitForFinished(Patience);
    // On a nonzero exit the script's stderr is returned as the single entry, so the text of a
    // failed render shows in the failing comparison.
    if (python.exitCode() != 0)
        return {QString::fromUtf8(python.readAllStandardError())};
    QStringList texts;
    // Output that is not a JSON array gives an empty list, and callers' value(i) then yields empty
    // strings that match no expected text.
    for (const QJsonValue &text : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        texts.append(text.toString());
    return texts;
}

// Whether Home Assistant counts the entity available after this payload on
// the status topic: an availability template must give exactly the
// payload for available or for not available.
std::optional<bool> availableAfter(const QJsonObject &entity, const QByteArray &status)
{
    const QJsonArray entries = entity.value(QLatin1String("availability")).toArray();
    // With no availability list Home Assistant keeps the entity available whatever the status, so
    // every status answers true.
    if (entries.isEmpty())
        return true;
    // Each entry must render to one of its two payloads; the value kept is that of the last entry
    // checked.
    std::optional<bool> available;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        // Only entries on this turntable's status topic can be judged from the given payload; any
        // other topic makes the answer unknown, which the caller reports as a failure.
        if (entry.value(QLatin1String("topic")).toString() != QLatin1String("rvc/tt1/status"))
            return std::nullopt;
        // Without a template the payload passes through unchanged, and without payloads online and
        // offline apply; for example, status "no-answer" then renders as "no-answer", matches
        // neither, and the answer is unknown.
        const QString result
            = rendered({{entry.value(QLatin1String("value_template")).toString(QStringLiteral("{{ value }}")), status}})
                  .value(0);
        if (result == entry.value(QLatin1String("payload_available")).toString(QStringLiteral("online")))
            available = true;
        else if (result == entry.value(QLatin1String("payload_not_available")).toString(QStringLiteral("offline")))
            available = false;
        else
            return std::nullopt;
    }
    return available;
}

QString line(int code, std::initializer_list<int> payload = {})
{
    // Gives the framed datagram as uppercase hex bytes separated by spaces, the same text that is
    // compared with rig.commandsOnLine().
    return QString::fromLatin1(Datagram::frame(code, payload).toHex(' ').toUpper());
}

} // namespace

// Every slot builds its own BridgeRig, so each test starts with its own broker, simulator and
// bridge, and nothing carries over from one test to the next.
class TestMqttDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void configsCarryWhatHomeAssistantRequires();
    void availabilityFollowsTheStatus();
    void templatesReadTheState();
    void homeAssistantStartingHearsThemAgain();
    void selectAndButtonsDriveTheTurntable();
    void prefixAndSwitch_data();
    void prefixAndSwitch();
};

void TestMqttDiscovery::configsCarryWhatHomeAssistantRequires()
{
    BridgeRig rig;
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    // A second simulator outside the rig, so one bridge serves two turntables and their two
    // devices can be checked against each other.
    LoggedSimulator second;
    RIG_STEP(rig.startSimulator({QStringLiteral("--name"), QStringLiteral("RVC-north")}));
    RIG_STEP(second.start({QStringLiteral("--name"), QStringLiteral("RVC-south")}, Patience));
    RIG_STEP(rig.startBridge({QStringLiteral("--turntable"), QStringLiteral("north=RVC-north"),
                              QStringLiteral("--turntable"), QStringLiteral("south=RVC-south")}));
    MqttProbe &probe = rig.probe();
    // The firmware the RVCs report shows on their devices.
    for (const QString id : {QStringLiteral("north"), QStringLiteral("south")}) {
        // The firmware version in each config also shows that both turntables have announced
        // before the topics are gathered below.
        QTRY_COMPARE_WITH_TIMEOUT(
            configOf(probe, id).value(QLatin1String("device")).toObject().value(QLatin1String("sw_version")).toString(),
            QStringLiteral("1.0 build 0"), Patience);
    }

    QSet<QString> configTopics;
    QStringList uniqueIds;
    QStringList identifiers;
    for (const MqttProbe::Message &message : probe.messages()) {
        if (message.topic.startsWith(Prefix + QLatin1Char('/')) && isConfigTopic(message.topic))
            configTopics.insert(message.topic);
    }
    // The set counts each config topic once however often it was republished: one per turntable,
    // two in all.
    QCOMPARE(configTopics.size(), 2);
    for (const QString &topic : configTopics) {
        const QJsonObject config = expanded(QJsonDocument::fromJson(probe.last(topic)).object()).toObject();
        const QJsonObject device = config.value(QLatin1String("device")).toObject();
        const QJsonArray ids = device.value(QLatin1String("identifiers")).toArray();
        QVERIFY2(!ids.isEmpty(), qPrintable(topic));
        for (const QJsonValue &id : ids)
            identifiers.append(id.toString());
        QVERIFY(!device.value(QLatin1String("name")).toString().isEmpty());
        QVERIFY(!config.value(QLatin1String("origin")).toObject().value(QLatin1String("name")).toString().isEmpty());
        const QJsonObject components = config.value(QLatin1String("components")).toObject();
        // The unique-id count below relies on this: two devices of nine components give 18.
        QCOMPARE(components.size(), 9);
        // The turntable's id is the last space-separated word of the device's name; a name ending
        // in "north" gives own = "rvc/north/".
        const QString id = device.value(QLatin1String("name")).toString().section(QLatin1Char(' '), -1);
        const QString own = QStringLiteral("rvc/%1/").arg(id);
        for (auto it = components.begin(); it != components.end(); ++it) {
            const QJsonObject entity = it.value().toObject();
            const QString what = topic + QLatin1Char(' ') + it.key();
            const QString platform = entity.value(QLatin1String("platform")).toString();
            QVERIFY2(requiredKeys.contains(platform), qPrintable(what + QStringLiteral(": platform ") + platform));
            for (const QString &key : requiredKeys.value(platform) + QStringList {QStringLiteral("unique_id")})
                QVERIFY2(entity.contains(key), qPrintable(what + QStringLiteral(" lacks ") + key));
            uniqueIds.append(entity.value(QLatin1String("unique_id")).toString());
            // Commands are never kept, and every topic is the turntable's own.
            QVERIFY2(!entity.value(QLatin1String("retain")).toBool(), qPrintable(what));
            for (const QString key : {QStringLiteral("state_topic"), QStringLiteral("command_topic")}) {
                if (entity.contains(key))
                    QVERIFY2(entity.value(key).toString().startsWith(own), qPrintable(what));
            }
            for (const QJsonValue &entry : entity.value(QLatin1String("availability")).toArray())
                QCOMPARE(entry.toObject().value(QLatin1String("topic")).toString(), own + QStringLiteral("status"));
        }
        QStringList options;
        for (const QJsonValue &option : component(config, QStringLiteral("position")).value("options").toArray())
            options.append(option.toString());
        QCOMPARE(options.size(), Protocol::PositionCount);
        QCOMPARE(options.constFirst(), QStringLiteral("1"));
        QCOMPARE(options.constLast(), QStringLiteral("48"));
    }
    // 18 distinct ids from 18 components means no unique_id repeats, whether within a device or
    // across the two.
    QCOMPARE(QSet<QString>(uniqueIds.begin(), uniqueIds.end()).size(), 18);
    // The two devices' identifiers must not be shared: together they give exactly two distinct
    // values.
    QCOMPARE(QSet<QString>(identifiers.begin(), identifiers.end()).size(), 2);

    // Kept by the broker for a Home Assistant that subscribes later.
    MqttProbe late(rig.broker().port(), {Prefix + QStringLiteral("/#")});
    RIG_STEP(late.start(Patience));
    QTRY_COMPARE_WITH_TIMEOUT(late.messages().size(), 2, Patience);
    for (const MqttProbe::Message &message : late.messages()) {
        QVERIFY(message.retained);
        QCOMPARE(message.payload, probe.last(message.topic));
    }
}

void TestMqttDiscovery::availabilityFollowsTheStatus()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll());
    QTRY_VERIFY_WITH_TIMEOUT(!configOf(rig.probe(), BridgeRig::Id).isEmpty(), Patience);
    const QJsonObject config = configOf(rig.probe(), BridgeRig::Id);
    // QJsonObject keys come out sorted, and the available list below is built in that order, so
    // each row's expected list is written in alphabetical order.
    const QStringList everything = config.value(QLatin1String("components")).toObject().keys();
    // The status sensor tells why the others are not available; the
    // emergency stop reaches the RVC whenever its port is open, and whether
    // one holds, and its release, are offered for as long.
    const struct
    {
        QByteArray status;
        QStringList available;
    } rows[] = {
        {"online", everything},
        {"no-answer", {"emergency", "emergency_held", "release", "status"}},
        {"no-device", {"status"}},
        {"offline", {"status"}},
    };
    // The three emergency components carry the same availability, so they come and go together;
    // the row for "no-answer" relies on this.
    for (const QString key : {QStringLiteral("emergency_held"), QStringLiteral("release")})
        QCOMPARE(component(config, key).value(QLatin1String("availability")),
                 component(config, QStringLiteral("emergency")).value(QLatin1String("availability")));
    for (const auto &row : rows) {
        QStringList available;
        for (const QString &key : everything) {
            // Every component is rendered against every status: four rows of nine components, one
            // Python run each.
            const std::optional<bool> shown = availableAfter(component(config, key), row.status);
            QVERIFY2(shown.has_value(), qPrintable(key + QStringLiteral(" after ") + row.status));
            if (*shown)
                available.append(key);
        }
        QCOMPARE(available, row.available);
    }
}

void TestMqttDiscovery::templatesReadTheState()
{
    BridgeRig rig;
    // The simulator starts at position 7, the value the published state's rows expect.
    RIG_STEP(rig.startAll({QStringLiteral("--position"), QStringLiteral("7")}));
    MqttProbe &probe = rig.probe();
    QTRY_VERIFY_WITH_TIMEOUT(!configOf(probe, BridgeRig::Id).isEmpty(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("position")).toInt(), 7, Patience);
    // Waiting until the turntable is aligned makes the state read below the settled one rather
    // than one sent while starting up.
    QTRY_VERIFY_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("aligned")).toBool(), Patience);
    const QJsonObject config = configOf(probe, BridgeRig::Id);

    // Hand-built states feed the templates payloads of kinds the bridge can publish, without
    // driving the simulator into them.
    TurntableState turning;
    turning.position = 9;
    turning.moving = true;
    turning.direction = Protocol::DirectionRight;
    // While turning from 9 toward 12, the position select is expected to show the target, 12, not
    // where the turntable stands.
    turning.target = 12;
    turning.emergency = false;
    TurntableState held;
    held.position = 10;
    held.emergency = true;
    // Released after a stop caught it turning: still off its ray.
    TurntableState offRay;
    offRay.position = 10;
    offRay.emergency = false;
    // The newest payload the bridge really published on its state topic, as opposed to the
    // hand-built ones.
    const QByteArray published = probe.last(rig.topic(QStringLiteral("state")));
    const struct
    {
        QByteArray state;
        const char *entity;
        QString shown;
    } rows[] = {
        {published, "position", "7"},
        {published, "moving", "OFF"},
        {published, "emergency_held", "OFF"},
        {published, "firmware", "1.0 build 0"},
        {turning.toJson(), "position", "12"},
        {turning.toJson(), "moving", "ON"},
        {held.toJson(), "position", "None"},
        {held.toJson(), "emergency_held", "ON"},
        {offRay.toJson(), "position", "None"},
        // Nothing known yet: Home Assistant shows each as unknown.
        {TurntableState().toJson(), "position", "None"},
        {TurntableState().toJson(), "emergency_held", "None"},
        {TurntableState().toJson(), "firmware", "None"},
    };
    // All rows go to a single rendering, so shown.value(i) below belongs to rows[i].
    QList<std::pair<QString, QByteArray>> jobs;
    for (const auto &row : rows) {
        const QJsonObject entity = component(config, QString::fromLatin1(row.entity));
        // Each entity must read the state topic, or its template would be judged against a payload
        // it never receives.
        QCOMPARE(entity.value(QLatin1String("state_topic")).toString(), rig.topic(QStringLiteral("state")));
        jobs.append({entity.value(QLatin1String("value_template")).toString(), row.state});
    }
    const QStringList shown = rendered(jobs);
    for (qsizetype i = 0; i < std::size(rows); ++i)
        QCOMPARE(shown.value(i), rows[i].shown);
    // What the select shows is one of its options.
    QVERIFY(component(config, QStringLiteral("position")).value("options").toArray().contains(shown.value(0)));
}

void TestMqttDiscovery::homeAssistantStartingHearsThemAgain()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll());
    MqttProbe &probe = rig.probe();
    QTRY_VERIFY_WITH_TIMEOUT(!configOf(probe, BridgeRig::Id).isEmpty(), Patience);
    QString topic;
    // The bridge runs one turntable here, so the config topic kept is its only one.
    for (const MqttProbe::Message &message : probe.messages()) {
        if (isConfigTopic(message.topic))
            topic = message.topic;
    }
    // Marks how many messages the probe had, so payloadsSince sees only what follows Home
    // Assistant's birth message.
    const qsizetype before = probe.messages().size();
    // The message Home Assistant sends when it starts, which the bridge must answer by announcing
    // again.
    probe.publish(Prefix + QStringLiteral("/status"), "online");
    QTRY_COMPARE_WITH_TIMEOUT(probe.payloadsSince(before, topic).size(), 1, Patience);
    QCOMPARE(probe.payloadsSince(before, topic).constFirst(), probe.last(topic));
    // Home Assistant's own message is nobody's command.
    QCOMPARE(probe.payloadsSince(before, rig.topic(QStringLiteral("error"))), QList<QByteArray>());
}

void TestMqttDiscovery::selectAndButtonsDriveTheTurntable()
{
    BridgeRig rig;
    RIG_STEP(rig.startAll());
    MqttProbe &probe = rig.probe();
    QTRY_VERIFY_WITH_TIMEOUT(!configOf(probe, BridgeRig::Id).isEmpty(), Patience);
    const QJsonObject config = configOf(probe, BridgeRig::Id);
    // Exact QJsonValue equality, so the expected value must have the same JSON type as the field,
    // such as 12 for position or false for moving.
    const auto stateHas = [&probe](const char *field, const QJsonValue &value) {
        return probe.state(BridgeRig::Id).value(QLatin1String(field)) == value;
    };

    // Home Assistant publishes the option chosen, or a button's press
    // payload, on the entity's command topic, not retained.
    const struct
    {
        const char *entity;
        QByteArray option;
        QString sent;
        const char *field;
        QJsonValue value;
    } presses[] = {
        {"position", "12", line(Protocol::CmdDraaiNaar, {Protocol::DirectionRight, 12, 0}), "position", 12},
        {"half_turn", {}, line(Protocol::CmdDraaiNaar, {Protocol::DirectionRight, 36, 0}), "position", 36},
        {"stop", {}, line(Protocol::CmdStop, {Protocol::StopNormal}), "moving", false},
        {"emergency", {}, line(Protocol::CmdStop, {Protocol::StopEmergency}), "emergency", true},
        {"release", {}, line(Protocol::CmdNoodstopOpheffen), "emergency", false},
    };
    // The presses run in order and build on each other: half_turn expects 36 because the select
    // press before it left the turntable at 12.
    for (const auto &press : presses) {
        const QJsonObject entity = component(config, QString::fromLatin1(press.entity));
        // A button row holds a null QByteArray, so the entity's payload_press is sent, or PRESS
        // when it has none; the select sends its option text as is.
        const QByteArray payload = press.option.isNull()
            ? entity.value(QLatin1String("payload_press")).toString(QStringLiteral("PRESS")).toUtf8()
            : press.option;
        // Errors are counted only from this press on.
        const qsizetype before = probe.messages().size();
        probe.publish(entity.value(QLatin1String("command_topic")).toString(), payload);
        QTRY_VERIFY2_WITH_TIMEOUT(rig.commandsOnLine().contains(press.sent), press.entity, Patience);
        QTRY_VERIFY2_WITH_TIMEOUT(stateHas(press.field, press.value), press.entity, Patience);
        // Each press waits until the turntable stands still, so the next one starts from rest.
        QTRY_COMPARE_WITH_TIMEOUT(probe.state(BridgeRig::Id).value(QLatin1String("moving")).toBool(), false, Patience);
        QCOMPARE(probe.payloadsSince(before, rig.topic(QStringLiteral("error"))), QList<QByteArray>());
    }
}

void TestMqttDiscovery::prefixAndSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("announcedUnder");
    // A prefix given on the command line must be the only one announced under; with discovery
    // switched off nothing may be announced at all, which is why that row expects an empty list.
    QTest::newRow("prefix of the user's choice") << QStringList {"--discovery-prefix", "layout/ha"} << "layout/ha/";
    QTest::newRow("switched off") << QStringList {"--no-discovery"} << QString();
}

void TestMqttDiscovery::prefixAndSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, announcedUnder);
    BridgeRig rig;
    RIG_STEP(rig.startBroker());
    RIG_STEP(rig.startProbe());
    RIG_STEP(rig.startSimulator());
    RIG_STEP(rig.startBridge(arguments));
    MqttProbe &probe = rig.probe();
    // A firmware entry in the state means the bridge has connected and talked to the RVC, so any
    // announcement has been made by now.
    QTRY_VERIFY_WITH_TIMEOUT(!probe.state(BridgeRig::Id).value(QLatin1String("firmware")).toString().isEmpty(),
                             Patience);
    // Announced on connecting, before anything else.
    QStringList announcements;
    for (const MqttProbe::Message &message : probe.messages()) {
        if (message.topic.endsWith(QLatin1String("/config")))
            announcements.append(message.topic.section(QLatin1Char('/'), 0, -4) + QLatin1Char('/'));
    }
    // Repeats under one prefix count once, so a second entry can only come from announcements
    // under another prefix.
    announcements.removeDuplicates();
    QCOMPARE(announcements, announcedUnder.isEmpty() ? QStringList() : QStringList {announcedUnder});
}

// A main with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestMqttDiscovery)
#include "tst_mqtt_discovery.moc"
