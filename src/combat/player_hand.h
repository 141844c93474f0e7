// The story human's hand ("Phand"): the left fighter, driven by the Attack
// and Dodge buttons.
#pragma once

#include "combat/hand_core.h"

namespace topple {

class PlayerHand final : public HandCore {
public:
    PlayerHand();
    const char* ClassName() const override { return "PlayerHand"; }

    // The final stage's extra object: kept only on stage 7.
    GameObject* aud = nullptr;

protected:
    void SceneStart() override;
};

}  // namespace topple
