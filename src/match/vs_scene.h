// The two-player match scene "VSMode", for two people holding one phone
// sideways between them: player 1 along the screen's right long edge (the
// fighters' floor side), player 2 along the left one (their sky side). Both
// fighters stand turned a quarter turn counter-clockwise, so player 1 sees
// the story's layout (their own fighter on the left), and player 2 sees it
// turned half round (their own fighter on their left too). Each player's
// Attack and Dodge buttons sit in the corners of their own edge, turned to
// face them; every banner, the timer, the counter bursts and the panels are
// shown twice, once turned toward each player. The scene may be turned
// (Engine::turnable): on a landscape screen it is shown a quarter turned,
// as it stands on the phone's body in portrait.
//
// Object names (every scene reference is an object of that name):
//   "VSMain"                        the controller, with its audio source,
//                                   its ConfettiManager and the copier of
//                                   the texts shown to both players
//   "Background", "PPedestal", "EPedestal"
//   "Player" > "PFoot" > "PBody" > "PZyouwan" > "PZenwan" > "Phand"
//                                   player 1's rig; "Phand" carries VSPlayerHand
//   "Enemy"  > "EFoot" > "EBody" > "EZyouwan" > "EZenwan" > "Ehand"
//                                   player 2's rig; "Ehand" carries VSEnemyHand
//   "KamiCanvas"                    the confetti's canvas, behind "Canvas"
//   "Canvas" > "GameBtns" > "P1AtkBtn", "P1AvoidBtn", "P2AtkBtn", "P2AvoidBtn";
//              "PauseBtn"; "CountWrap" > "CountText" (the time, read by the
//              two plates "CountP1" > "CountP1Label", "CountP2" > ...);
//              "WinWrap0".."WinWrap5" (0, 1, 4 player 1's; 2, 3, 5 player 2's);
//              "P1Name", "P2Name";
//              "P1Side" > "CounterText"; "P2Side" > "CounterText";
//              the banners "RoundText", "FightText", "TimeUpText",
//              "JudgeText", "P1WinnerText", "P2WinnerText",
//              "StageClearText" (player 1 takes the bout), "GameOverText"
//              (player 2 does), each holding its text for the plates
//              "<banner>P1" and "<banner>P2" (labels "<plate>Label"); the
//              judgement's plates read texts of their own, with the counts
//              in each player's order ("JudgeTextP1Counts", "...P2Counts")
//   "ModalPanel" > "PanelP1" > "ReStartBtn", "PreExitBtn";
//                  "PanelP2" > "ReStartBtnP2", "PreExitBtnP2"
//   "CautionModalPanel" > "PanelP1" > "ExitBtn", "CancelBtn";
//                         "PanelP2" > "ExitBtnP2", "CancelBtnP2"
// Confetti pieces ("Kami") are made while the scene runs.
#pragma once

#include "presentation/scene_kit.h"

namespace topple {

class Engine;

// Builds the scene into the engine (called by the engine on every load).
void BuildVersusScene(Engine& engine);
// The same with a kit of the caller's (a test reads what the scene asked for).
void BuildVersusScene(SceneKit& kit);
// Registers the scene under the name "VSMode".
void RegisterVersusScene(Engine& engine);

// The scene's texts.
TextTable& VersusSceneTexts();

// The angle a UI object is turned by to face player 1 (along the +x edge)
// and player 2 (along the -x edge).
inline constexpr float kFacingP1 = 90;
inline constexpr float kFacingP2 = 270;

}  // namespace topple
