// Finding the game's data files (fonts) at run time, without any path of the
// machine it was built on baked into the engine.
#pragma once

#include <string>

namespace topple {

// The first of these that holds a fonts/ folder:
//  1. $TOPPLE_ASSETS
//  2. assets/ in the executable's directory, then in its parent (the
//     executable is build/topple in the source tree)
//  3. <sourceDirHint>/assets (front ends and tests pass TOPPLE_SOURCE_DIR)
//  4. /assets (the web build preloads it into emscripten's file system)
// Empty if none does. argv0 may be null.
std::string FindAssetsDir(const char* argv0, const std::string& sourceDirHint);

// Whether `dir` looks like the game's assets folder.
bool IsAssetsDir(const std::string& dir);

}  // namespace topple
