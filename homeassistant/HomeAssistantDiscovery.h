#pragma once

#include "HomeAssistantConfig.h"

#include <topics/TurntableTopics.h>

#include <QObject>
#include <QTimer>

#include <functional>

// When Home Assistant is told about a turntable: on every connection to
// the broker, again a moment after Home Assistant says it has started (so
// that a broker that lost its kept messages, or a Home Assistant that
// forgot them, has them again without every device answering at once), and
// whenever the firmware it shows changes. Always retained, so a Home
// Assistant started later finds it too.
class HomeAssistantDiscovery : public QObject
{
    Q_OBJECT
public:
    // publish(topic, payload) puts a retained message on the broker, or
    // drops it while there is no connection.
    using Publish = std::function<void(const QString &topic, const QByteArray &payload)>;

    HomeAssistantDiscovery(const HomeAssistantConfig::Turntable &turntable, const TurntableTopics &topics,
                           Publish publish, QObject *parent = nullptr);

    // On every connection: the broker may have lost what it kept.
    void announce();
    // True when the message is Home Assistant's own on its status topic,
    // which is then no business of anyone else's.
    bool hears(const QString &topic, const QByteArray &payload);
    // The device shows the firmware the RVC reports.
    void follow(const QString &firmware);

private:
    void publishNow();

    HomeAssistantConfig::Turntable turntable_;
    TurntableTopics topics_;
    Publish publish_;
    QString configTopic_;
    QString birthTopic_;
    QString firmware_;
    QTimer afterBirth_;
};
