#include "app/game.h"

#include "match/main_scene.h"
#include "match/vs_scene.h"
#include "platform/engine.h"
#include "presentation/art/art.h"
#include "state/preload.h"

namespace topple {

void StartGame(Engine& engine) {
    static const bool artReady = (RegisterGameArt(), true);
    (void)artReady;
    RegisterPreLoadScene(engine);
    RegisterMainScene(engine);
    RegisterVersusScene(engine);
    engine.LoadSceneNow("PreLoad");
}

}  // namespace topple
