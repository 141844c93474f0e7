#include "combat/tuto_enemy_hand.h"

#include "platform/engine.h"
#include "platform/fader.h"
#include "state/shared_state.h"

namespace topple {

namespace {
HandKind TutoEnemyKind() {
    SharedState& s = Shared();
    HandKind k;
    k.seat = Seat::Right;
    k.side = StoryRightSide();
    k.links = HandLinks::Between(s.TutoEnemyHand, s.TutoPlayerHand);
    k.rules.guardedPresses = false;  // the script presses when it means to
    k.rules.countAttacks = false;
    k.rules.leanTime = 0.3f;
    k.rules.leanEasing = kDefaultEasing;
    k.rules.recovers = false;
    k.rules.sizesHitBox = false;
    k.tuning = [](int) { return TutoEnemyHand::Params(); };
    k.person = false;
    return k;
}
}  // namespace

FighterParams TutoEnemyHand::Params() {
    // 335 is 25 degrees of right tilt, since angles read back in [0, 360).
    return {1.3f, 0, 0, 335, 25, 10, 17, 15, 0, 0.3f, 0.15f, 0.15f, 0.2f, 0.3f, 0.2f, 0.4f, 0.2f, 0.2f,
            0.3f, 0.3f, 0.3f, 0.2f};
}

TutoEnemyHand::TutoEnemyHand() : HandCore(TutoEnemyKind(), nullptr) {
    RegisterHandler("ArmUp", &TutoEnemyHand::ArmUp);
    RegisterHandler("ArmDown", &TutoEnemyHand::ArmDown);
    RegisterSequence("ArmUpCol", &TutoEnemyHand::ArmUpCol);
    RegisterSequence("ArmDownCol", &TutoEnemyHand::ArmDownCol);
    RegisterSequence("NextStep", &TutoEnemyHand::NextStep);
}

void TutoEnemyHand::SceneStart() {
    const int step = Shared().Tutorial.TutoCount;
    if (step == 1) Invoke(&HandCore::PushAtkBtn, 0.7f);
    if (step == 2) Invoke(&TutoEnemyHand::ArmUp, 0.7f);
}

void TutoEnemyHand::ArmUp() { StartSequence(&TutoEnemyHand::ArmUpCol); }
void TutoEnemyHand::ArmDown() { StartSequence(&TutoEnemyHand::ArmDownCol); }

Seq TutoEnemyHand::ArmUpCol() {
    SetBox(false);
    Pose(side().dodge, tuning().avoid0);
    co_await Wait(tuning().avoidDelay);
}

// The counter flag is set before the box opens, so even an immediate contact can count; ArmUp then
// shuts the box until the next ArmDown.
Seq TutoEnemyHand::ArmDownCol() {
    SetCounter(true);
    Pose(side().rest, tuning().avoid1);
    SetBox(true);
    co_await Wait(0.5f);
    SetCounter(false);
    SetDoing(false);
    ArmUp();
}

void TutoEnemyHand::OnTopple(int dir) {
    // The step is won: no more presses until the next one.
    Shared().Tutorial.StartFlag = false;
    GameObject* hint = dir == 0 ? DogTapIcon : AtkTapIcon;
    if (hint) hint->SetActive(false);
}

void TutoEnemyHand::Fell(int) { StartSequence(&TutoEnemyHand::NextStep); }

Seq TutoEnemyHand::NextStep() {
    co_await Wait(1.5f);
    int& step = Shared().Tutorial.TutoCount;
    if (step < 3) ++step;  // the end page is the last step
    SceneFader::Get(engine()).TransScene("Tutorial", 0.3f);
}

}  // namespace topple
