// The keyboard: each key does exactly what an on-screen button does, with
// the same guards, by pressing the shown button bound to its handler.
#pragma once

#include <string>

namespace topple {

class Engine;

// Presses the button a key stands for in the current screen; false when
// the key means nothing here.
bool PressKey(Engine& engine, const std::string& key);

}  // namespace topple
