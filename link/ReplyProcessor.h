#pragma once

struct SharedState;
class ReplyEffects;

// Acts on the datagram the receiver completed last (the cells in
// state.Receiver). Ending the link and releasing the next waiting command
// are the link's own steps (DeviceLink), taken after this.
class ReplyProcessor
{
public:
    enum class Outcome { Continue, EndLink };

    static Outcome process(SharedState &state, ReplyEffects &effects);
};
