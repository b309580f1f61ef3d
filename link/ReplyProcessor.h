#pragma once

struct SharedState;
class ReplyEffects;

// Acts on the datagram the receiver completed last (the cells in
// state.Receiver), then releases the next waiting command.
class ReplyProcessor
{
public:
    static void process(SharedState &state, ReplyEffects &effects);
};
