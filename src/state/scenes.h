// The game's scenes, registered with the engine by name.
#pragma once

namespace topple {

class Engine;

// Registers every scene of the game and loads the start-up scene.
void StartGame(Engine& engine);

}  // namespace topple
