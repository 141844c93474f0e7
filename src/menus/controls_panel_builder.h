// The title's controls panel, built over the title: its cover
// "ControlsModal" > "Panel" > "Title", "KeyHead", "PadHead",
// "BindBtn0".."BindBtn4" (ControlsPanel.PushBindBtn N) > "Action", "Key",
// "Pad"; "Hint", "ResetBtn", "CloseBtn", hidden until its button (the
// settings' Controls row) opens it.
#pragma once

#include "presentation/scene_kit.h"

namespace topple {

class ControlsPanel;

// Builds the panel with `kit` (of the panel's own texts), its ControlsPanel
// on `owner`, opened by the button `opener`.
ControlsPanel& BuildControlsPanel(SceneKit& kit, GameObject& owner, GameObject& opener);

// The panel's texts.
TextTable& ControlsPanelTexts();

}  // namespace topple
