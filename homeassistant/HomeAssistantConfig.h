#pragma once

#include <topics/TurntableTopics.h>

#include <QByteArray>
#include <QString>

// What Home Assistant's MQTT discovery is told about one turntable: one
// device with its entities (the position as a select, the commands as
// buttons, moving and the emergency stop as binary sensors, the status and
// the firmware as sensors), all on rvc-mqtt's own topics. Home Assistant
// reads it from PREFIX/device/OBJECT/config; the payload uses the
// abbreviated keys of its discovery documentation, but for "components",
// whose abbreviation that documentation gives two ways.
namespace HomeAssistantConfig {

struct Turntable
{
    // The discovery prefix, "homeassistant" unless Home Assistant was told
    // otherwise.
    QString prefix;
    // The turntable's ID and a tag of the bridge's machine: hashed together
    // they name the device, the same on every start, different from one of
    // the same ID on another machine, and telling nothing of the broker
    // client (whose id a stranger could take over) or of the host.
    QString id;
    QString machineTag;
};

// Where Home Assistant announces that it has (re)started.
QString birthTopic(const QString &prefix);

// The config topic; its object ID is the device's identifier with anything
// outside [a-zA-Z0-9_-] made '_'.
QString topic(const Turntable &turntable);

// The device and its entities; firmware is "" until the RVC has said it.
QByteArray payload(const Turntable &turntable, const TurntableTopics &topics, const QString &firmware);

} // namespace HomeAssistantConfig
