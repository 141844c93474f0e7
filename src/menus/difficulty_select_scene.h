// The difficulty select scene "DifficultySelect": the five difficulty
// buttons, the lock covers over difficulties 2 to 5, the lock notice and
// the back button, wired to `DifficultySelect`.
//
// Object names:
//   "DifficultySelect"                 the controller
//   "Canvas" > "Background"; "BackBtn"; "TitleText";
//              "DifficultyBtn1".."DifficultyBtn5" (2 to 5 are `LockBtn`);
//              "LockBtnWrap2".."LockBtnWrap5"
//   "Modal" > "Panel" > "ModalTitle", "ModalText", "ModalOKBtn"
#pragma once

#include "presentation/scene_kit.h"

namespace topple {

class Engine;

void BuildDifficultySelectScene(Engine& engine);
void BuildDifficultySelectScene(SceneKit& kit);
// Registers the scene under the name "DifficultySelect".
void RegisterDifficultySelectScene(Engine& engine);

// The scene's texts.
TextTable& DifficultySelectTexts();

}  // namespace topple
