// Robert Penner's easing equations, by the names the game uses
// ("easeOutExpo", "easeInSine", ...). t runs from 0 to 1.
#pragma once

#include <string>

namespace topple {

using EaseFn = float (*)(float t);

// The function for a name; nullptr when the name is not known.
EaseFn FindEasing(const std::string& name);
// Default easing of every tween without an easing argument.
inline const char* kDefaultEasing = "easeOutExpo";
const char* const* EasingNames();  // null-terminated list

}  // namespace topple
