// The character select scene "PlayerSelect": the fighters' tiles with their
// locks and prices, the highlight and confirmation frames, the highlighted
// fighter's picture, name and data card, the coin balance, the back button
// and the purchase dialog, all wired to `PlayerSelect`.
//
// Object names:
//   "PlayerSelect"                     the controller
//   "Canvas" > "Background"; "BackBtn"; "CoinPlate" > "CoinIcon", "CoinText";
//              "TitleText"; "PleaseSelectText";
//              "PlayerData" > "PortraitFrame" > "PlayerImgOb" (PlayerImg);
//                             "PlayerNameText"; "DataDetailOb" > row labels;
//                             "HintText";
//              "Icons" > "PlayerIcon0".."PlayerIcon7" (each > "PlayerIcon<k>Img",
//                        "PlayerIcon<k>Name");
//                        "PlayerLockIcon1".."PlayerLockIcon7" (each > price);
//                        "RedWrap", "BlueWrap", "WhiteWrap"
//   "ModalPanel" > "Panel" > "ModalTitle", "ModalQuestion", "ModalCoin",
//                  "ModalText", "NGText", "ModalOKBtn", "ModalNGBtn"
// The story shows fighters 0 to 6, the second row of three centred; the
// two-player game shows fighter 7 too, and the second row moves into the
// columns of the first.
#pragma once

#include "presentation/scene_kit.h"

namespace topple {

class Engine;

void BuildCharacterSelectScene(Engine& engine);
void BuildCharacterSelectScene(SceneKit& kit);
// Registers the scene under the name "PlayerSelect".
void RegisterCharacterSelectScene(Engine& engine);

// The scene's texts.
TextTable& CharacterSelectTexts();

}  // namespace topple
