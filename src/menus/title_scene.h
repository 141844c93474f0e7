// The title screen "Title": the arena with two fighters under the game's
// name, the coin balance and the free-coin button, the story and
// two-player buttons, the sound switch, the settings and (on Japanese
// devices) how to play, and the panels over it, all wired to `Title` and `GetCoinManager`.
//
// Object names (every scene reference is an object of that name):
//   "Title"                         the controller: Title, GetCoinManager,
//                                   its audio source
//   "Background", "Rays", "Player" > ... "Phand", "Enemy" > ... "Ehand"
//                                   the arena and the two fighters at rest
//   "Canvas" > "CoinPlate" > "CoinText"; "PlusCoinText";
//              "GetCoinBtn" (GetCoinManager.ShowRewardedAd) > "GetCoinText";
//              "HowToBtn", "SoundBtn", "SettingsBtn"; "Logo";
//              "StoryBtn", "VSBtn", "UnlockVSText";
//              "DebugFillBtn", "DebugResetBtn" (only with --debug)
//   "ModalPanel" > "Panel" > "Title", "Message", "YesBtn", "NoBtn", "CloseBtn"
//                                   the resume offer (hidden)
//   "ReviewModal" > "Panel" > "Title", "Message", "ReviewBtn", "CloseBtn"
//   "HowToModal" > "Panel" > "Title", "Message", "CloseBtn"
//   "GetNewModePanel" > "Panel" > "Title", "Message", "OkBtn"
//   "SettingsModal" ...             the settings (hidden),
//                                   settings_panel_builder.h
//   "ControlsModal" ...             the controls panel (hidden), opened
//                                   from the settings' "ControlsRow";
//                                   controls_panel_builder.h
//   "MyAppAdPanel" ...              the promotion (hidden),
//                                   promotion_panel_builder.h
#pragma once

#include "presentation/scene_kit.h"

namespace topple {

class Engine;

// Builds the scene into the engine (called by the engine on every load).
void BuildTitleScene(Engine& engine);
// The same with a kit of the caller's (a test reads what the scene asked for).
void BuildTitleScene(SceneKit& kit);
// Registers the scene under the name "Title".
void RegisterTitleScene(Engine& engine);

// The scene's texts.
TextTable& TitleSceneTexts();

}  // namespace topple
