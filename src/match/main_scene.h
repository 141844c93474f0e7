// The story match scene "Main": the stage, the two fighters' rigs with
// their hand controllers, the fight buttons, the timer and win marks, the
// banners, the pause and give-up panels and the result screen's buttons,
// all wired to `Main`, `PlayerHand` and `EnemyHand`.
//
// Object names (every scene reference is an object of that name):
//   "Main"                          the controller, with its audio source
//                                   and its ConfettiManager
//   "ContinueManager"               the continue offer's behaviour
//   "Background", "PPedestal", "EPedestal"
//   "Player" > "PFoot" > "PBody" > "PZyouwan" > "PZenwan" > "Phand"
//                                   the human's rig; "Phand" carries PlayerHand
//   "Enemy"  > "EFoot" > "EBody" > "EZyouwan" > "EZenwan" > "Ehand"
//                                   the computer's rig; "Ehand" carries EnemyHand
//   "aud"                           the final stage's extra sound object
//   "KamiCanvas"                    the confetti's canvas, behind "Canvas"
//   "Canvas" > "GameBtns" > "AtkBtn", "AvoidBtn"; "PauseBtn";
//              "CountWrap" > "CountText"; "WinWrap0".."WinWrap3";
//              "P1Side" > "CounterText"; "P2Side" > "CounterText";
//              "RoundText", "FightText", "TimeUpText",
//              "JudgeText" > "JudgeCounts", "P1WinnerText", "P2WinnerText",
//              "StageClearText" > "AllClearText",
//              "GameOverText" > "GameOverScore", "ScoreText",
//              "CoinText" > "CoinIcon";
//              "ClearBtns" > "NextBtn", "HomeBtnObj", "GameClearHomeBtn"
//   "ModalPanel" > ... "ReStartBtn", "PreExitBtn"
//   "CautionModalPanel" > ... "ExitBtn", "CancelBtn"
//   "ContiModal" > "Panel" > "Title", "Message", "VideoIcon",
//                  "ContinueBtn" (ContinueManager.ShowRewardedAd),
//                  "ContiNOBtn" (Main.ContiNO)
//                                   the continue offer (hidden)
// Fireworks ("Hanabi" > "Rocket", "Burst") and confetti pieces ("Kami")
// are made while the scene runs.
#pragma once

#include "presentation/scene_kit.h"

namespace topple {

class Engine;

// Builds the scene into the engine (called by the engine on every load).
void BuildMainScene(Engine& engine);
// The same with a kit of the caller's (a test reads what the scene asked for).
void BuildMainScene(SceneKit& kit);
// Registers the scene under the name "Main".
void RegisterMainScene(Engine& engine);

// The scene's texts.
TextTable& MainSceneTexts();

}  // namespace topple
