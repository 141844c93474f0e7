// The title's settings panel, built over the title: its cover
// "SettingsModal" > "Panel" > "Title", "CloseBtn", and the rows
// "<Name>Row" (SettingsPanel.PushSwitchBtn N) > "Label",
// "<Name>Switch" > "<Name>State" for Sound, Music, Effects, Vibration and
// ReduceMotion; and "ControlsRow" > "Label", "Chevron", which opens the
// controls panel; hidden until its button opens it.
#pragma once

#include "presentation/scene_kit.h"

namespace topple {

class SettingsPanel;
class Title;

// Builds the panel with `kit` (of the panel's own texts), its
// SettingsPanel on `owner`, opened by the button `opener`; `title`'s sound
// switch is its Sound row.
SettingsPanel& BuildSettingsPanel(SceneKit& kit, GameObject& owner, GameObject& opener, Title& title);

// The panel's texts.
TextTable& SettingsPanelTexts();

}  // namespace topple
