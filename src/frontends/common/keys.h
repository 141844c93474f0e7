// The keyboard: each key does exactly what an on-screen button does, with
// the same guards, by pressing the shown button bound to its handler.
#pragma once

#include <string>
#include <vector>

namespace topple {

class Engine;

// Presses the button a key stands for in the current screen, as the stored
// bindings say (state/controls.h); false when the key means nothing here.
// While the controls panel waits for a key, the key goes to it instead.
bool PressKey(Engine& engine, const std::string& key);

// Presses the first shown button bound to one of `handlers` ("Class.Method",
// or "*.Method" for any class), tried in order; false when none is shown.
bool PressHandler(Engine& engine, const std::vector<const char*>& handlers);

// What a seat's fighter (1 or 2) is pressed with, in every fight that has it.
const std::vector<const char*>& AttackHandlers(int seat);
const std::vector<const char*>& DodgeHandlers(int seat);

// Whether a shown button is bound to `handler` (as for PressHandler).
bool HandlerShown(const Engine& engine, const char* handler);

}  // namespace topple
