// The keyboard: each key does exactly what an on-screen button does, with
// the same guards, by pressing the shown button with the key's action.
#pragma once

#include <string>

#include "platform/actions.h"

namespace topple {

class Engine;

// Presses the button a key stands for in the current screen, as the stored
// bindings say (state/controls.h): the shown button with that action (for
// a player's Attack and Dodge, of that seat). Escape resumes a paused
// fight, else pauses one, else goes back. False when the key means nothing
// here. While a screen captures keys (Engine::capture), the key goes to it.
bool PressKey(Engine& engine, const std::string& key);

// Resumes a paused fight, else pauses one, with `seat`'s own button where
// there is one; false when neither is shown.
bool PressPauseOrResume(Engine& engine, Seat seat = Seat::Left);

}  // namespace topple
