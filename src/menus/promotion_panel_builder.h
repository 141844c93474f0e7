// The title's promotion of another game: its cover "MyAppAdPanel" >
// "MyAppAdFrame" > "RawImg" (MyAppAd.PushMyAppAd), "MyAppAdCloseBtn", hidden
// until a promotion arrives, and the icon promotion's two places
// "IconRawImg0", "IconRawImg1" on the title's canvas.
#pragma once

#include "presentation/scene_kit.h"

namespace topple {

class MyAppAd;

// Builds the panel with the title's `kit`, its MyAppAd on `owner`, the icon
// places in `canvas`.
MyAppAd& BuildPromotionPanel(SceneKit& kit, GameObject& owner, GameObject& canvas);

}  // namespace topple
