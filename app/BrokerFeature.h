#pragma once

#include <QString>

#include <optional>

class QCommandLineParser;
class WindowMain;

// Turntables that a bridge serves on an MQTT broker, reached from the main
// window beside the serial ports. A build with MQTT has them
// (BrokerFeature.cpp); one without has none (BrokerFeatureAbsent.cpp), and
// nothing else in the program asks which build it is.
namespace BrokerFeature {

// What the command line asks of the broker for this start.
struct StartOptions
{
    // --broker HOST[:PORT]: used for this start instead of the remembered
    // broker's address, and not remembered; the user, root and TLS stay as
    // remembered. Empty: the remembered one.
    QString host;
    // 0: none named, so the usual one of the remembered TLS or plain.
    int port = 0;
};

// Adds rvc-config's broker options (--broker) to parser.
void addOptions(QCommandLineParser &parser);
// The options as parser read them; nullopt with why when a value cannot be
// used.
std::optional<StartOptions> readOptions(const QCommandLineParser &parser, QString *error);

// Gives the main window its broker button and window, and lists the
// broker's turntables in its port list; the broker is the one remembered in
// the preferences file unless the start options name another. Lasts as long
// as the window.
void install(WindowMain &window, const StartOptions &options = {});

} // namespace BrokerFeature
