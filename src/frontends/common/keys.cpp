#include "frontends/common/keys.h"

#include "platform/actions.h"
#include "platform/engine.h"
#include "state/controls.h"

namespace topple {

namespace {

bool BoundAnywhere(const Controls& c, const std::string& key) {
    for (const std::string& k : c.keys)
        if (k == key) return true;
    return false;
}

}  // namespace

bool PressPauseOrResume(Engine& engine, Seat seat) {
    return PressAction(engine, ButtonAction::Resume, seat) || PressAction(engine, ButtonAction::Pause, seat);
}

bool PressKey(Engine& engine, const std::string& key) {
    if (engine.capture) return engine.capture->TakeKey(key);
    const Controls& c = CurrentControls(engine.store);
    for (Seat seat : {Seat::Left, Seat::Right}) {
        // Space also attacks for player 1 unless it is bound elsewhere.
        if (key == c.Key(AttackOf(seat)) || (seat == Seat::Left && key == "Space" && !BoundAnywhere(c, key)))
            return PressAction(engine, ButtonAction::Attack, seat);
        if (key == c.Key(DodgeOf(seat))) return PressAction(engine, ButtonAction::Dodge, seat);
    }
    // Escape is "back": it leaves an open pause panel (resume, or cancel the
    // give-up question), else pauses a fight, else closes a dialog or goes
    // back a menu. A Pause key bound elsewhere does the fight's part.
    if (key == "Escape") return PressPauseOrResume(engine) || PressAction(engine, ButtonAction::Back);
    if (key == c.Key(ControlAction::Pause)) return PressPauseOrResume(engine);
    return false;
}

}  // namespace topple
