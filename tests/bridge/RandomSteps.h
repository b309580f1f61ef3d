#pragma once

#include <QByteArray>
#include <QString>

#include <rapidcheck.h>

#include <ostream>
#include <vector>

// One thing that happens to a turntable in a random run: the network
// commands it, a configuration session comes, talks and goes, the RVC or
// its adapter fails, or time passes. A step that makes no sense at that
// moment (bytes with no session granted) does nothing.
struct Step
{
    enum class Kind {
        NetworkTurn,
        NetworkStop,
        NetworkEmergency,
        NetworkRelease,
        SessionOpen,
        SessionDatagram,
        SessionHalf,
        SessionFlood,
        SessionClose,
        SessionAbandon,
        LoseAnswer,
        LateAnswer,
        OwnButton,
        Pull,
        PlugIn,
        Time,
    };
    // What a session sends.
    enum class Datagram { Status, Turn, Release, EmergencyStop, Relay };

    Kind kind = Kind::Time;
    Datagram datagram = Datagram::Status;
    // A turn's target, milliseconds of time or of lateness.
    int value = 0;

    // The session's bytes of this step.
    QByteArray bytes() const;
    QString text() const;
};

// A run: where the deck stands at the start, whether the link is online
// before the first step, and the steps.
struct Script
{
    int position = 1;
    bool online = true;
    std::vector<Step> steps;
};

std::ostream &operator<<(std::ostream &os, const Step &step);
std::ostream &operator<<(std::ostream &os, const Script &script);

namespace rc {
template<> struct Arbitrary<Step>
{
    static Gen<Step> arbitrary();
};
template<> struct Arbitrary<Script>
{
    static Gen<Script> arbitrary();
};
} // namespace rc
