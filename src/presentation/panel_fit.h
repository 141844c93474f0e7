// Keeps a dialog's tall panel whole on a short screen: inside its safe
// area and above the banner ad along the bottom, centred in what is left,
// at its drawn size where that fits and only as much smaller as it must.
#pragma once

#include "platform/behaviour.h"

namespace topple {

class PanelFit final : public Behaviour {
public:
    const char* ClassName() const override { return "PanelFit"; }

    // How far the panel's content (its close button included) reaches
    // above and below its centre, canvas units at its drawn size.
    float above = 0, below = 0;

    void Awake() override { Place(); }
    void Update() override { Place(); }
    void OnScreenChange() override { Place(); }
    // Places the panel (this object, a child of its cover's safe area panel).
    void Place();
};

}  // namespace topple
