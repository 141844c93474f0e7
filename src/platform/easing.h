// Robert Penner's easing equations, by the names the game uses
// ("easeOutExpo", "easeInSine", ...). t runs from 0 to 1.
#pragma once

#include <string_view>

namespace topple {

using EaseFn = float (*)(float t);

// The function for a name; nullptr when the name is not known.
EaseFn FindEasing(std::string_view name);
// Default easing of every tween without an easing argument.
inline constexpr const char* kDefaultEasing = "easeOutExpo";
EaseFn DefaultEasing();
// The function for a name the game wrote down: an unknown name is a
// programmer error, reported, and gives the default.
EaseFn ResolveEasing(std::string_view name);
const char* const* EasingNames();  // null-terminated list

}  // namespace topple
