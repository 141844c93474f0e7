#include "combat/hand_core.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/fader.h"

namespace topple {

HandSide StoryLeftSide() {
    HandSide s;
    s.rest = {15, 160, 180};
    s.swingEnd = s.rest;
    s.swing = {85, 90, 180};
    s.dodge = {140, 170, 200};
    s.recoil = {-10, 170, 190};
    s.leanSign = -1;
    s.tallFrom = 180;
    s.tallTo = 340;
    return s;
}

HandSide StoryRightSide() {
    HandSide s;
    s.rest = {-15, -160, 180};
    s.swingEnd = {-15, -160, -180};
    s.swing = {-85, -90, -180};
    s.dodge = {-140, -170, -200};
    s.recoil = {10, -170, -190};
    s.leanSign = +1;
    s.tallFrom = 20;
    s.tallTo = 180;
    return s;
}

HandTuning TuningFrom(const FighterParams& p) {
    HandTuning t;
    t.rightRotateSpeed = p.rightRotateSpeed;
    t.leftRotateSpeed = p.leftRotateSpeed;
    t.rightRotate = static_cast<float>(p.rightRotate);
    t.leftRotate = static_cast<float>(p.leftRotate);
    t.normalCollider = p.normalCollider;
    t.weakCollider = p.weakCollider;
    t.atkBody = static_cast<float>(p.atkBody);
    t.atk0 = p.atk0;
    t.atk1 = p.atk1;
    t.counterDelay = p.counterDelay;
    t.atkDelay = p.atkDelay;
    t.atk2 = p.atk2;
    t.attackGap = p.attackGap;
    t.avoid0 = p.avoid0;
    t.avoidDelay = p.avoidDelay;
    t.avoid1 = p.avoid1;
    t.avoidGap = p.avoidGap;
    t.colBodySpeed = p.colBodySpeed;
    t.colArmSpeed0 = p.colArmSpeed0;
    t.colArmDelay = p.colArmDelay;
    t.colArmSpeed1 = p.colArmSpeed1;
    return t;
}

HandCore::HandCore(HandSide side, HandLinks links, HandRules rules, RoundRules round)
    : side_(std::move(side)), links_(links), rules_(std::move(rules)), round_(std::move(round)) {
    RegisterHandler("PushAtkBtn", [this] { PushAtkBtn(); });
    RegisterHandler("PushAvoidBtn", [this] { PushAvoidBtn(); });
}

void HandCore::Start() {
    // A swing cut off by leaving a paused match must not stay active into
    // the next one: each round starts with this side's swing inactive.
    *links_.attacking = false;
    SceneStart();
}

void HandCore::ApplySprites(int k) {
    k = std::clamp(k, 0, kCharacterCount - 1);
    if (foot && foot->sprite) foot->sprite->sprite = footImg[k];
    if (body && body->sprite) body->sprite->sprite = bodyImg[k];
    if (zyouwan && zyouwan->sprite) zyouwan->sprite->sprite = zyouwanImg[k];
    if (zenwan && zenwan->sprite) zenwan->sprite->sprite = zenwanImg[k];
    if (gameObject().sprite) gameObject().sprite->sprite = handImg[k];
}

void HandCore::ApplyParams(const FighterParams& params) {
    t_ = TuningFrom(params);
    *links_.atkPower = params.atkPower;
}

void HandCore::Play(const std::string& clip) { engine().audio.PlayOneShot(gameObject(), clip); }

void HandCore::SetBox(bool on) {
    if (gameObject().trigger) gameObject().trigger->enabled = on;
}

void HandCore::Pose(const ArmPose& pose, float time) {
    TweenSystem& tw = engine().tweens;
    tw.RotateTo(*zyouwan, pose.zyouwan, TweenArgs{time});
    tw.RotateTo(*zenwan, pose.zenwan, TweenArgs{time});
    tw.RotateTo(gameObject(), pose.hand, TweenArgs{time});
}

void HandCore::RotateBody(float delta, float time, const std::string& easing) {
    engine().tweens.RotateTo(*body, BodyAngle() + delta + side_.sceneOffset, TweenArgs{time, easing});
}

// --- Presses ---------------------------------------------------------------

void HandCore::PushAtkBtn() {
    if (rules_.guardedPresses && (doing_ || damaging_ || !Live())) return;
    doing_ = true;
    StartSequence("Attack", Attack());
    if (rules_.countAttacks) ++*links_.judgeCount;
    Play(kara);
    RotateBody(side_.leanSign * t_.atkBody, rules_.leanTime, rules_.leanEasing);
    OnActionStarted(HandAction::Attack);
}

void HandCore::PushAvoidBtn() {
    if (rules_.guardedPresses && (doing_ || damaging_ || !Live())) return;
    doing_ = true;
    if (rules_.countDodges) ++*links_.judgeCount;
    Play(kara);
    StartSequence("Avoid", Avoid());
    OnActionStarted(HandAction::Dodge);
}

Seq HandCore::Attack() {
    counter_ = true;
    co_await Wait(t_.atk0);
    *links_.attacking = true;
    Pose(side_.swing, t_.atk1);
    co_await Wait(t_.counterDelay);
    counter_ = false;
    co_await Wait(t_.atkDelay);
    *links_.attacking = false;
    Pose(side_.swingEnd, t_.atk2);
    co_await Wait(t_.attackGap);
    doing_ = false;
}

Seq HandCore::Avoid() {
    SetBox(false);
    Pose(side_.dodge, t_.avoid0);
    co_await Wait(t_.avoidDelay);
    Pose(side_.rest, t_.avoid1);
    SetBox(true);
    counter_ = true;
    co_await Wait(t_.avoidGap);
    counter_ = false;
    doing_ = false;
}

// --- Contact ---------------------------------------------------------------

void HandCore::OnTriggerEnter(GameObject&) {
    // Any contact is a hit on this hand; a contact during a recoil starts a
    // second, independent recoil.
    StartSequence("HandsColliderNormal", HandsColliderNormal());
    damaging_ = true;
}

Seq HandCore::HandsColliderNormal() {
    Play(colidSE);
    const float push = -side_.leanSign;  // away from the opponent
    if (counter_ && *links_.opponentAttacking) {
        RotateBody(push * t_.weakCollider * *links_.opponentAtkPower, t_.colBodySpeed, kDefaultEasing);
        StartSequence("CounterTextOn", CounterTextOn());
    } else {
        RotateBody(push * t_.normalCollider * *links_.opponentAtkPower, t_.colBodySpeed, kDefaultEasing);
    }
    Pose(side_.recoil, t_.colArmSpeed0);
    co_await Wait(t_.colArmDelay);
    Pose(side_.rest, t_.colArmSpeed1);
    damaging_ = false;
}

Seq HandCore::CounterTextOn() {
    if (counterText) counterText->SetActive(true);
    co_await Wait(1.f);
    if (counterText) counterText->SetActive(false);
}

// --- Balance ---------------------------------------------------------------

void HandCore::BalanceStep() {
    // Recovery and the topple test both belong to a live fight. Once a round
    // is decided (a fall, time-up) a push still under way may carry a body
    // past its limit, and the winner must not drop off under its own banner.
    if (!Live()) return;
    // Extra safety: at time scale 0 nothing moves, so nothing topples; a
    // limit crossed by the last frame's tween is judged once play resumes.
    const bool paused = engine().time.timeScale == 0.f;
    float a = BodyAngle();
    if (a > 1 && a < 180) {  // left tilt
        body->Rotate(-t_.leftRotateSpeed);
        if (!paused && BodyAngle() > t_.leftRotate) Topple(0);
    }
    // The first test may have decided the round.
    if (!Live()) return;
    a = BodyAngle();
    if (a < 359 && a > 180) {  // right tilt
        body->Rotate(t_.rightRotateSpeed);
        if (!paused && BodyAngle() < t_.rightRotate) Topple(1);
    }
}

void HandCore::SizeHitBox() {
    TriggerBox* box = gameObject().trigger ? &*gameObject().trigger : nullptr;
    if (!box) return;
    const float a = BodyAngle();
    box->width = side_.boxWidth;
    box->height = (a > side_.tallFrom && a < side_.tallTo) ? side_.tallBoxHeight : side_.boxHeight;
}

void HandCore::Topple(int dir) {
    // A fighter falls once per round; the limit test keeps seeing the
    // falling body past its limit, and must not start the fall again.
    if (toppled_) return;
    toppled_ = true;
    OnTopple(dir);
}

void HandCore::OnTopple(int dir) {
    StartLose(false);
    StartFall(dir);
}

void HandCore::StartLose(bool timeUpKey) { StartSequence("Lose", Lose(timeUpKey)); }

void HandCore::StartFall(int dir) {
    toppled_ = true;
    StartSequence("PlayerFall", PlayerFall(dir));
}

Seq HandCore::PlayerFall(int dir) {
    dir = dir == 0 ? 0 : 1;
    SetBox(false);
    GameObject* parts[] = {foot, body, zyouwan, zenwan, &gameObject()};
    int order = 5;
    for (GameObject* p : parts) {
        if (p && p->sprite) p->sprite->order = order;
        ++order;
    }
    TweenSystem& tw = engine().tweens;
    tw.RotateTo(*foot, side_.fallFoot[dir], TweenArgs{0.5f, "easeInQuad"});
    tw.RotateTo(*body, side_.fallBody[dir], TweenArgs{5.f});
    co_await Wait(0.5f);
    engine().tweens.MoveTo(*player, side_.fallTo, TweenArgs{3.5f, "easeOutCirc"});
    Play(fall);
    OnFallen();
}

// --- The round -------------------------------------------------------------

Seq HandCore::Lose(bool timeUpKey) {
    if (pauseBtn && pauseBtn->button) pauseBtn->button->interactable = false;
    if (!timeUpKey && !Live()) co_return;  // the round was already decided
    if (!round_.opponentPoints) co_return;
    *links_.live = false;
    // Scores belong to a round this Lose actually decides, so they are
    // added only past the test above.
    OnRoundScored();
    int& points = *round_.opponentPoints;
    ++points;
    if (!timeUpKey) co_await Wait(1.5f);  // the toppling plays
    if (winnerText) {
        winnerText->SetActive(true);
        engine().tweens.ScaleTo(*winnerText, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    }
    if (points >= 1 && points <= static_cast<int>(winIcons.size())) {
        GameObject* icon = winIcons[static_cast<size_t>(points - 1)];
        if (icon && icon->image) icon->image->sprite = winIcon;
    }
    co_await Wait(2.f);
    if (points == round_.winsForBout) {
        if (winnerText) winnerText->SetActive(false);
        if (MainObject)
            for (const auto& b : MainObject->behaviours())
                if (b->HasHandler(round_.boutResult)) {
                    b->CallHandler(round_.boutResult, round_.opponentNumber);
                    break;
                }
    } else {
        SceneFader::Get(engine()).TransScene(round_.roundScene, 0.2f);
    }
}

}  // namespace topple
