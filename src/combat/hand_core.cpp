#include "combat/hand_core.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/errors.h"
#include "platform/math.h"
#include "state/shared_state.h"

namespace topple {

HandLinks HandLinks::Between(HandState& own, const HandState& opponent) {
    return {&own.attacking, &own.atkPower, &own.judgeCount, &opponent.attacking, &opponent.atkPower};
}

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

HandSide TurnedQuarter(HandSide s) {
    for (ArmPose* pose : {&s.rest, &s.swingEnd, &s.swing, &s.dodge, &s.recoil}) {
        pose->zyouwan += 90;
        pose->zenwan += 90;
        pose->hand += 90;
    }
    for (float& a : s.fallFoot) a += 90;
    for (float& a : s.fallBody) a += 90;
    s.sceneOffset += 90;
    s.fallTo = {-s.fallTo.y, s.fallTo.x, s.fallTo.z};
    return s;
}

HandCore::HandCore(HandKind kind, HandInput* input) : kind_(std::move(kind)), input_(input) {
    RegisterHandler("PushAtkBtn", &HandCore::PushAtkBtn);
    RegisterHandler("PushAvoidBtn", &HandCore::PushAvoidBtn);
    RegisterSequence("Attack", &HandCore::Attack);
    RegisterSequence("Avoid", &HandCore::Avoid);
    RegisterSequence("HandsColliderNormal", &HandCore::HandsColliderNormal);
    RegisterSequence("CounterTextOn", &HandCore::CounterTextOn);
    RegisterSequence("PlayerFall", &HandCore::PlayerFall);
}

void HandCore::BindButtons(GameObject& attack, GameObject& dodge) {
    BindButton(attack, &HandCore::PushAtkBtn);
    BindButton(dodge, &HandCore::PushAvoidBtn);
    SetAction(attack, ButtonAction::Attack, kind_.seat);
    SetAction(dodge, ButtonAction::Dodge, kind_.seat);
    // The hand sounds its own swing and dodge (kara), so they give no click.
    attack.button->sound.clear();
    dodge.button->sound.clear();
}

void HandCore::Start() {
    // A hand without its rig or its match cannot fight; it stays still.
    const char* cls = ClassName();
    // Every missing reference is reported, not only the first.
    int missing = 0;
    missing += !RequireRef(match, cls, "match");
    missing += !RequireRef(player, cls, "player");
    missing += !RequireRef(foot, cls, "foot");
    missing += !RequireRef(body, cls, "body");
    missing += !RequireRef(zyouwan, cls, "zyouwan");
    missing += !RequireRef(zenwan, cls, "zenwan");
    if (missing) {
        enabled = false;
        return;
    }
    // A swing cut off by leaving a paused match must not stay active into
    // the next one: each round starts with this side's swing inactive.
    *kind_.links.attacking = false;
    character_ = kind_.character ? kind_.character() : 0;
    SceneStart();
    if (kind_.character) ApplySprites(character_);
    if (kind_.tuning) ApplyParams(kind_.tuning(character_));
}

void HandCore::Update() {
    if (input_) input_->Step(*this);
    if (!kind_.rules.sizesHitBox) {
        BalanceStep();
    } else if (kind_.rules.boxBeforeBalance) {
        SizeHitBox();
        BalanceStep();
    } else {
        BalanceStep();
        SizeHitBox();
    }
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
    t_ = params;
    *kind_.links.atkPower = params.atkPower;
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
    engine().tweens.RotateTo(*body, BodyAngle() + delta + kind_.side.sceneOffset, TweenArgs{time, easing});
}

// --- Presses ---------------------------------------------------------------

void HandCore::PushAtkBtn() {
    const HandRules& r = kind_.rules;
    if (r.guardedPresses && (doing_ || damaging_ || !Live())) return;
    doing_ = true;
    StartSequence(&HandCore::Attack);
    if (r.countAttacks) *kind_.links.judgeCount = SaturatingAdd(*kind_.links.judgeCount, 1);
    Play(kara);
    RotateBody(kind_.side.leanSign * t_.atkBody, r.leanTime, r.leanEasing);
    Pressed(HandAction::Attack);
    if (match) match->ActionTaken(kind_.seat, HandAction::Attack);
}

void HandCore::PushAvoidBtn() {
    const HandRules& r = kind_.rules;
    if (r.guardedPresses && (doing_ || damaging_ || !Live())) return;
    doing_ = true;
    if (r.countDodges) *kind_.links.judgeCount = SaturatingAdd(*kind_.links.judgeCount, 1);
    Play(kara);
    StartSequence(&HandCore::Avoid);
    Pressed(HandAction::Dodge);
    if (match) match->ActionTaken(kind_.seat, HandAction::Dodge);
}

Seq HandCore::Attack() {
    counter_ = true;
    co_await Wait(t_.atk0);
    *kind_.links.attacking = true;
    Pose(kind_.side.swing, t_.atk1);
    co_await Wait(t_.counterDelay);
    counter_ = false;
    co_await Wait(t_.atkDelay);
    *kind_.links.attacking = false;
    Pose(kind_.side.swingEnd, t_.atk2);
    co_await Wait(t_.attackGap);
    doing_ = false;
}

Seq HandCore::Avoid() {
    SetBox(false);
    Pose(kind_.side.dodge, t_.avoid0);
    co_await Wait(t_.avoidDelay);
    Pose(kind_.side.rest, t_.avoid1);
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
    StartSequence(&HandCore::HandsColliderNormal);
    damaging_ = true;
    Feel(Pulse::Hit);
}

Vec3 HandCore::GloveCentre() const {
    const GameObject& hand = gameObject();
    const float ox = hand.trigger ? hand.trigger->offsetX : 0.f;
    const float oy = hand.trigger ? hand.trigger->offsetY : 0.f;
    Vec3 c;
    hand.WorldMatrix().Apply(ox, oy, c.x, c.y);
    return c;
}

Seq HandCore::HandsColliderNormal() {
    Play(colidSE);
    const float push = -kind_.side.leanSign;  // away from the opponent
    HandHit hit;
    hit.seat = kind_.seat;
    hit.counter = counter_ && *kind_.links.opponentAttacking;
    if (hit.counter) {
        hit.push = t_.weakCollider * *kind_.links.opponentAtkPower;
        RotateBody(push * hit.push, t_.colBodySpeed, kDefaultEasing);
        StartSequence(&HandCore::CounterTextOn);
    } else {
        hit.push = t_.normalCollider * *kind_.links.opponentAtkPower;
        RotateBody(push * hit.push, t_.colBodySpeed, kDefaultEasing);
    }
    if (!listeners_.empty()) {
        const Vec3 own = GloveCentre();
        const Vec3 other = opponent ? opponent->GloveCentre() : own;
        hit.contact = {(own.x + other.x) / 2, (own.y + other.y) / 2, 0};
        for (HandListener* l : listeners_) l->Struck(*this, hit);
    }
    Pose(kind_.side.recoil, t_.colArmSpeed0);
    co_await Wait(t_.colArmDelay);
    Pose(kind_.side.rest, t_.colArmSpeed1);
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
    const HandRules& r = kind_.rules;
    if (!Live() || (!r.recovers && !r.topples)) return;
    // Extra safety: at time scale 0 nothing moves, so nothing topples; a
    // limit crossed by the last frame's tween is judged once play resumes.
    const bool paused = engine().time.timeScale == 0.f;
    // A falling body stays past its limit; it has been judged.
    const bool tests = r.topples && !paused && !toppled_;
    // The right fighter's left tilt is its forward lean.
    const bool swapped = r.recoveryByFacing && kind_.side.leanSign > 0;
    const float leftSpeed = swapped ? t_.rightRotateSpeed : t_.leftRotateSpeed;
    const float rightSpeed = swapped ? t_.leftRotateSpeed : t_.rightRotateSpeed;
    // A body past its limit is reported to the match, which judges the
    // frame's crossings once both hands have had their frame.
    float a = BodyAngle();
    if (a > 1 && a < 180) {  // left tilt
        if (r.recovers) body->Rotate(-leftSpeed);
        if (tests && BodyAngle() > t_.leftRotate) {
            match->Crossed(*this, 0, BodyAngle() - t_.leftRotate);
            return;
        }
    }
    a = BodyAngle();
    if (a < 359 && a > 180) {  // right tilt
        if (r.recovers) body->Rotate(rightSpeed);
        if (tests && BodyAngle() < t_.rightRotate) match->Crossed(*this, 1, t_.rightRotate - BodyAngle());
    }
}

void HandCore::SizeHitBox() {
    TriggerBox* box = gameObject().trigger ? &*gameObject().trigger : nullptr;
    if (!box) return;
    const float a = BodyAngle();
    box->width = kind_.side.boxWidth;
    box->height = (a > kind_.side.tallFrom && a < kind_.side.tallTo) ? kind_.side.tallBoxHeight : kind_.side.boxHeight;
}

void HandCore::Topple(int dir) {
    // A fighter falls once per round; the limit test keeps seeing the
    // falling body past its limit, and must not start the fall again.
    if (toppled_) return;
    toppled_ = true;
    Feel(Pulse::Topple);
    OnTopple(dir);
    StartFall(dir);
}

void HandCore::Feel(Pulse pulse) {
    // A person feels their own fighter: every hit on it and its fall. A
    // fighter nobody plays (the story's computer, the tutorial's opponent)
    // is felt only when it falls, by the person facing it: the round won.
    // So in the story and the tutorial the player feels their hits and
    // every topple; in the two-player match each player feels their own
    // fighter only, on their own pad, and the winner feels nothing of the
    // other's fall (their own pad stays quiet while the loser's rumbles).
    // On one phone both players' pulses reach the one motor. Asking for a
    // pulse reads nothing of the fight and changes none of it.
    if (kind_.person)
        engine().haptics.Play(pulse, kind_.seat);
    else if (pulse == Pulse::Topple)
        engine().haptics.Play(pulse, OtherSeat(kind_.seat));
}

// --- The frame's crossings -------------------------------------------------------

void HandMatch::Crossed(HandCore& hand, int dir, float excess) {
    crossings_[static_cast<size_t>(SeatIndex(hand.seat()))] = {&hand, dir, excess};
    if (judging_) return;
    judging_ = true;
    hand.engine().AfterUpdate([this] { JudgeCrossings(); });
}

void HandMatch::JudgeCrossings() {
    judging_ = false;
    const std::array<Crossing, 2> c = crossings_;
    crossings_ = {};
    bool crossed[2];
    for (size_t seat = 0; seat < 2; ++seat) crossed[seat] = c[seat].hand && !c[seat].hand->gameObject().destroyed;
    if (!Fighting() || !(crossed[0] || crossed[1])) return;
    size_t falls;
    if (crossed[0] && crossed[1]) {
        // Both past their limits in one frame: the further past falls, an
        // exact tie is drawn as at time-up (1: seat 0 loses).
        if (c[0].excess != c[1].excess)
            falls = c[0].excess > c[1].excess ? 0 : 1;
        else
            falls = c[0].hand->engine().random.Range(0, 2) == 1 ? 0 : 1;
    } else {
        falls = crossed[0] ? 0 : 1;
    }
    c[falls].hand->Topple(c[falls].dir);
}

void HandCore::StartLose(bool timeUpKey) {
    if (!match) return;
    StartSequence("Lose", match->Lose(kind_.seat, timeUpKey));
}

void HandCore::StartFall(int dir) {
    toppled_ = true;
    StartSequence(&HandCore::PlayerFall, dir);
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
    tw.RotateTo(*foot, kind_.side.fallFoot[dir], TweenArgs{0.5f, "easeInQuad"});
    tw.RotateTo(*body, kind_.side.fallBody[dir], TweenArgs{5.f});
    co_await Wait(0.5f);
    engine().tweens.MoveTo(*player, kind_.side.fallTo, TweenArgs{3.5f, "easeOutCirc"});
    Play(fall);
    if (!listeners_.empty()) {
        const HandFall left{kind_.seat, dir, foot->Position(), player->Angle()};
        for (HandListener* l : listeners_) l->LeftPedestal(*this, left);
    }
    Fell(dir);
}

}  // namespace topple
