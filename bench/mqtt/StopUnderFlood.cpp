#include "StopUnderFlood.h"

#include "LineProbe.h"

#include <bridge/SessionRelay.h>
#include <link/Datagram.h>
#include <link/Protocol.h>
#include <mqtt/MqttClient.h>
#include <topics/TurntableTopics.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {
// Long enough for the session to be granted and the broker's first routes
// to settle; far longer than any stop or release takes here.
constexpr int OpenPatienceMs = 10000;
constexpr int SamplePatienceMs = 2000;
// The flood runs this long before each press, steady: dozens of the
// session's datagrams on the line, each answered and replaced.
constexpr int SettleMinMs = 50;
constexpr int SettleMaxMs = 150;
constexpr qint64 TargetNs = 50'000'000;
} // namespace

StopUnderFlood::StopUnderFlood(const Options &options, const BrokerAddress &broker, const QString &root,
                               const QString &id, MqttClient &publisher, MqttClient &subscriber, LineProbe &probe,
                               QObject *parent)
    : QObject(parent)
    , options_(options)
    , emergencyTopic_(TurntableTopics(root, {}, id).command(QStringLiteral("emergency")))
    , stateTopic_(TurntableTopics(root, {}, id).state())
    , publisher_(publisher)
    , flood_(broker, root, id)
    , stopDatagram_(Datagram::frame(Protocol::CmdStop, {Protocol::StopEmergency}))
{
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &StopUnderFlood::press);
    stall_.setSingleShot(true);
    connect(&stall_, &QTimer::timeout, this, [this] {
        fail(step_ == Step::Opening ? QStringLiteral("the session was not granted")
                                    : QStringLiteral("emergency stop %1 did not go round").arg(begun_));
    });
    connect(&flood_, &SessionFlood::opened, this, [this] {
        stall_.stop();
        scheduleSample();
    });
    connect(&flood_, &SessionFlood::released, this, &StopUnderFlood::onReleased);
    connect(&flood_, &SessionFlood::failed, this, &StopUnderFlood::fail);
    connect(&probe, &LineProbe::datagram, this, &StopUnderFlood::onDatagram);
    connect(&subscriber, &MqttClient::message, this, &StopUnderFlood::onMessage);
}

void StopUnderFlood::start()
{
    step_ = Step::Opening;
    stall_.start(OpenPatienceMs);
    flood_.open();
}

void StopUnderFlood::finish()
{
    settle_.stop();
    stall_.stop();
    step_ = Step::Done;
    flood_.close();
}

void StopUnderFlood::scheduleSample()
{
    step_ = Step::Flooding;
    floodingSinceNs_ = LatencySamples::nowNs();
    settle_.start(static_cast<int>(QRandomGenerator::global()->bounded(SettleMinMs, SettleMaxMs + 1)));
}

void StopUnderFlood::press()
{
    if (step_ != Step::Flooding)
        return;
    step_ = Step::Pressed;
    ++begun_;
    released_ = false;
    deckFree_ = false;
    unansweredAtPress_ = flood_.unanswered();
    stall_.start(SamplePatienceMs);
    sentNs_ = LatencySamples::nowNs();
    floodingNs_ += sentNs_ - floodingSinceNs_;
    publisher_.publish(emergencyTopic_, QByteArray(), false);
}

void StopUnderFlood::onDatagram(const QByteArray &bytes, qint64 atNs)
{
    if (step_ == Step::Flooding && static_cast<unsigned char>(bytes.at(1)) == Protocol::CmdStatusVragen)
        ++requestsOnLine_;
    if (step_ != Step::Pressed || bytes != stopDatagram_)
        return;
    if (begun_ > options_.warmUp) {
        stops_.add(atNs - sentNs_);
        fewestUnanswered_
            = fewestUnanswered_ < 0 ? unansweredAtPress_ : std::min(fewestUnanswered_, unansweredAtPress_);
    }
    step_ = Step::Releasing;
    flood_.release();
}

void StopUnderFlood::onMessage(const QString &topic, const QByteArray &payload, bool retained)
{
    if (retained || topic != stateTopic_ || step_ != Step::Releasing)
        return;
    const QJsonValue emergency = QJsonDocument::fromJson(payload).object().value(QStringLiteral("emergency"));
    if (emergency.isBool() && !emergency.toBool()) {
        deckFree_ = true;
        nextIfFree();
    }
}

void StopUnderFlood::onReleased()
{
    released_ = true;
    nextIfFree();
}

void StopUnderFlood::nextIfFree()
{
    if (step_ != Step::Releasing || !released_ || !deckFree_)
        return;
    stall_.stop();
    if (stops_.count() < options_.samples) {
        scheduleSample();
        return;
    }
    step_ = Step::Done;
    emit done();
}

void StopUnderFlood::printFigures() const
{
    const double floodingSeconds = static_cast<double>(floodingNs_) / 1e9;
    const double requestsPerSecond = floodingSeconds > 0 ? static_cast<double>(requestsOnLine_) / floodingSeconds : 0;
    std::printf("emergency stop while a configuration session floods the line: %lld samples after %d to warm up\n",
                static_cast<long long>(stops_.count()), options_.warmUp);
    std::printf("  the session's status requests unanswered: at most %d (%lld bytes, the relay's bound), "
                "at fewest %d at a press;\n",
                flood_.window(), static_cast<long long>(SessionRelay::MaxHeld), fewestUnanswered_);
    std::printf("  the line carried %.0f of them a second while the flood ran alone (%.0f bytes a second)\n",
                requestsPerSecond, requestsPerSecond * static_cast<double>(flood_.requestSize()));
    std::printf("%-42s %10s %10s %10s\n", "", "median", "p99", "max");
    std::printf("%-42s %7.3f ms %7.3f ms %7.3f ms   target: under 50 ms: %s\n",
                "emergency published -> stop on the line", LatencySamples::ms(stops_.medianNs()),
                LatencySamples::ms(stops_.p99Ns()), LatencySamples::ms(stops_.maxNs()),
                stops_.count() > 0 && stops_.maxNs() < TargetNs ? "met" : "MISSED");
    std::fflush(stdout);
}

void StopUnderFlood::fail(const QString &why)
{
    if (step_ == Step::Done)
        return;
    settle_.stop();
    stall_.stop();
    step_ = Step::Done;
    emit failed(why);
}
