// Building the game's engine from the command line, shared by the front ends.
#pragma once

#include <memory>

#include "frontends/common/options.h"
#include "platform/engine.h"

namespace topple {

// The store is the file of --store (or the default place) unless given; the
// ads are the simulated network unless a backend is given.
std::unique_ptr<Engine> MakeGameEngine(const Options& options, AudioBackend* audio,
                                       std::unique_ptr<StoreBackend> store = nullptr,
                                       std::unique_ptr<AdBackend> ads = nullptr);

// Finds the assets folder and loads the fonts for texts; false with a
// reason when they cannot be found (texts are then not drawn).
bool LoadGameFonts(const char* argv0, const std::string& sourceDirHint, std::string& error);

}  // namespace topple
