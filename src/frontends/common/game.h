// Building the game's engine from the command line, shared by the front ends.
#pragma once

#include <memory>

#include "frontends/common/options.h"
#include "platform/engine.h"

namespace topple {

std::unique_ptr<Engine> MakeGameEngine(const Options& options, AudioBackend* audio);

}  // namespace topple
