// The tutorial's scripted opponent ("Ehand"): the right fighter. It attacks
// when told (at the dodge step by itself once, then into every dodge of the
// learner), raises and lowers its guard at the counter step, never
// recovers from a tilt, and topples past 25 degrees forward or 25 back.
// Its fall passes the step: 1.5 s after it has dropped away the step
// counter goes up and the tutorial is shown afresh at the next step.
#pragma once

#include "combat/hand_core.h"

namespace topple {

class TutoEnemyHand final : public HandCore {
public:
    TutoEnemyHand();
    const char* ClassName() const override { return "TutoEnemyHand"; }

    GameObject* AtkTapIcon = nullptr;  // the learner's tap hints
    GameObject* DogTapIcon = nullptr;

    // The guard of the counter step: raised, the hand cannot be hit;
    // lowered, it is open to a counter for 0.5 s and then rises again.
    // (Also registered as handlers of the same names.)
    void ArmUp();
    void ArmDown();

    static FighterParams Params();

protected:
    void SceneStart() override;
    void OnTopple(int dir) override;
    void Fell(int dir) override;

private:
    Seq ArmUpCol();
    Seq ArmDownCol();
    Seq NextStep();
};

}  // namespace topple
