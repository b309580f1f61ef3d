#pragma once

#include <QList>
#include <QSet>

#include <array>

// The controller's behaviour without any wire or clock: a received datagram
// goes in, the datagrams the controller sends back come out. The caller
// owns time: it sends what receive() returns after its answer delay and
// calls step() once per position period while isTurning().
class TurntableModel
{
public:
    struct Output
    {
        int code = 0;
        QList<int> payload;

        friend bool operator==(const Output &, const Output &) = default;
    };
    using Outputs = QList<Output>;

    struct Setup
    {
        int position = 1;
        // Positions whose sensor is dead.
        QSet<int> deadSensors;
        std::array<int, 3> version {1, 0, 0};
        // Settings blocks at start (8 and 5 wire bytes); empty keeps the
        // controller's factory blocks.
        QList<int> blockA;
        QList<int> blockB;
    };

    static constexpr int BlockASize = 8;
    static constexpr int BlockBSize = 5;

    TurntableModel() = default;
    explicit TurntableModel(const Setup &setup);

    // The answer to one valid datagram, followed by any report it causes.
    Outputs receive(int code, const QList<int> &payload);
    // One position period while turning: the bridge moves on by one position
    // and says what the controller reports about it.
    Outputs step();

    bool isTurning() const { return turning_; }
    bool isEmergencyStopped() const { return emergency_; }
    bool isStopRequested() const { return stopRequested_; }
    int position() const { return position_; }
    int target() const { return target_; }
    int direction() const { return direction_; }
    int polarity() const { return polarity_; }
    int motorStatus() const;
    const QList<int> &blockA() const { return blockA_; }
    const QList<int> &blockB() const { return blockB_; }

    static int nextPosition(int position, int direction);

private:
    Outputs turn(const QList<int> &payload);
    Outputs stop(const QList<int> &payload);
    Output report(int status) const { return {10, {status, position_}}; }
    Outputs endTurn();

    int position_ = 1;
    int target_ = 1;
    int direction_ = 1;
    bool turning_ = false;
    bool stopRequested_ = false;
    bool emergency_ = false;
    int polarity_ = 0;
    QList<int> blockA_ {50, 50, 3, 20, 3, 50, 10, 15};
    QList<int> blockB_ {0, 0, 127, 50, 50};
    QSet<int> deadSensors_;
    std::array<int, 3> version_ {1, 0, 0};
};
