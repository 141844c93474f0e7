#include "app/game.h"

#include "app/preload.h"
#include "match/main_scene.h"
#include "menus/hub_scene.h"
#include "menus/character_select_scene.h"
#include "menus/difficulty_select_scene.h"
#include "menus/title_scene.h"
#include "match/tutorial_scene.h"
#include "match/vs_scene.h"
#include "platform/engine.h"
#include "presentation/art/art.h"
#include "state/player_settings.h"

namespace topple {

void StartGame(Engine& engine) {
    static const bool artReady = (RegisterGameArt(), true);
    (void)artReady;
    RegisterPreLoadScene(engine);
    RegisterHubScene(engine);
    RegisterMainScene(engine);
    RegisterCharacterSelectScene(engine);
    RegisterDifficultySelectScene(engine);
    RegisterTitleScene(engine);
    RegisterTutorialScene(engine);
    RegisterVersusScene(engine);
    // The player's settings, from the store, before anything sounds.
    ApplyPlayerSettings(engine);
    engine.LoadSceneNow(kStartUpScene);
}

}  // namespace topple
