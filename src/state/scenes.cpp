/*
 * Registers the pre-load scene, then loads it at once by name.
 */
#include "state/scenes.h"

#include "platform/engine.h"
#include "state/preload.h"

namespace topple {

void StartGame(Engine& engine) {
    RegisterPreLoadScene(engine);
    engine.LoadSceneNow("PreLoad");
}

}  // namespace topple
