#include "HomeAssistantDiscovery.h"

#include <QRandomGenerator>

namespace {
// Home Assistant asks devices to answer its start with a random delay, so
// that not all of them answer in the same instant.
constexpr int ShortestDelayMs = 500;
constexpr int LongestDelayMs = 2500;
} // namespace

HomeAssistantDiscovery::HomeAssistantDiscovery(const HomeAssistantConfig::Turntable &turntable,
                                               const TurntableTopics &topics, Publish publish, QObject *parent)
    : QObject(parent)
    , turntable_(turntable)
    , topics_(topics)
    , publish_(std::move(publish))
    , configTopic_(HomeAssistantConfig::topic(turntable))
    , birthTopic_(HomeAssistantConfig::birthTopic(turntable.prefix))
{
    afterBirth_.setSingleShot(true);
    connect(&afterBirth_, &QTimer::timeout, this, &HomeAssistantDiscovery::publishNow);
}

void HomeAssistantDiscovery::announce()
{
    publishNow();
}

bool HomeAssistantDiscovery::hears(const QString &topic, const QByteArray &payload)
{
    if (topic != birthTopic_)
        return false;
    // A start heard while the answer to the last one waits changes
    // nothing: the answer is still to come.
    if (payload == "online" && !afterBirth_.isActive())
        afterBirth_.start(QRandomGenerator::global()->bounded(ShortestDelayMs, LongestDelayMs + 1));
    return true;
}

void HomeAssistantDiscovery::follow(const QString &firmware)
{
    if (firmware == firmware_)
        return;
    firmware_ = firmware;
    publishNow();
}

void HomeAssistantDiscovery::publishNow()
{
    publish_(configTopic_, HomeAssistantConfig::payload(turntable_, topics_, firmware_));
}
