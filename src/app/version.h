// The game's version. A recording names the version that made it and plays
// back only in the same version: raise it whenever a change alters how the
// game plays (its tuning, its rules, the order of its random draws).
#pragma once

namespace topple {

constexpr const char* kGameVersion = "1.1.0";

}  // namespace topple
