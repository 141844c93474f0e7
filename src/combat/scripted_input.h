// A hand input fed by a sequence, for a fighter the game itself plays (the
// tutorial's opponent, a demonstration): presses are queued and pressed in
// the hand's input steps, one per frame, in order. A press the hand refuses
// (busy, recoiling, the fight not live) is dropped, as a player's would be.
#pragma once

#include <deque>

#include "combat/hand_core.h"

namespace topple {

class ScriptedInput final : public HandInput {
public:
    void Queue(HandAction action) { queued_.push_back(action); }
    void Clear() { queued_.clear(); }
    // Nothing left to press.
    bool Idle() const { return queued_.empty(); }

    void Step(HandCore& hand) override {
        if (queued_.empty()) return;
        const HandAction next = queued_.front();
        queued_.pop_front();
        if (next == HandAction::Attack)
            hand.PushAtkBtn();
        else
            hand.PushAvoidBtn();
    }

private:
    std::deque<HandAction> queued_;
};

}  // namespace topple
