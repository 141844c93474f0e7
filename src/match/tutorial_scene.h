// The tutorial scene "Tutorial": the stage with the two fighters on their
// pedestals (the learner on the left, the scripted opponent on the right),
// the instruction board at the top, the Attack and Dodge buttons where the
// story match has them with a tap hint over each, and the end page's start
// button, wired to `Tutorial`, `TutoPlayerHand` and `TutoEnemyHand`.
//
// Object names (every scene reference is an object of that name):
//   "Tutorial"                      the controller
//   "Background", "PPedestal", "EPedestal"
//   "Player" > "PFoot" > "PBody" > "PZyouwan" > "PZenwan" > "Phand"
//                                   the learner's rig; "Phand" carries TutoPlayerHand
//   "Enemy"  > "EFoot" > "EBody" > "EZyouwan" > "EZenwan" > "Ehand"
//                                   the opponent's rig; "Ehand" carries TutoEnemyHand
//   "Canvas" > "TutoPanel" > "TitleText", "TutoText";
//              "TutoWrap" > "Lesson0".."Lesson2" (the first step's overview);
//              "P1Side" > "CounterText"; "P2Side" > "CounterText";
//              "GameBtns" > "DogBtn", "AtkBtn", "DogTapIcon", "AtkTapIcon";
//              "GameStartBtn"
//   "HanabiCanvas"                  over "Canvas": the end page's fireworks
//                                   ("Hanabi"), in front of the board
#pragma once

#include "presentation/scene_kit.h"

namespace topple {

class Engine;

void BuildTutorialScene(Engine& engine);
void BuildTutorialScene(SceneKit& kit);
// Registers the scene under the name "Tutorial".
void RegisterTutorialScene(Engine& engine);

// The scene's texts.
TextTable& TutorialSceneTexts();

}  // namespace topple
