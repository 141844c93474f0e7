// The game put together: every scene registered with the engine by name,
// the art registered, and the start-up scene chosen.
#pragma once

namespace topple {

class Engine;

// Registers every scene of the game and loads the start-up scene.
void StartGame(Engine& engine);

}  // namespace topple
