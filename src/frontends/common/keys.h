// The keyboard: each key does exactly what an on-screen button does, with
// the same guards, by pressing the shown button bound to its handler.
#pragma once

#include <string>
#include <vector>

namespace topple {

class Engine;

// Presses the button a key stands for in the current screen; false when
// the key means nothing here.
bool PressKey(Engine& engine, const std::string& key);

// Presses the first shown button bound to one of `handlers` ("Class.Method",
// or "*.Method" for any class), tried in order; false when none is shown.
bool PressHandler(Engine& engine, const std::vector<const char*>& handlers);

// Whether a shown button is bound to `handler` (as for PressHandler).
bool HandlerShown(const Engine& engine, const char* handler);

}  // namespace topple
