// The hand mechanics every fighter of the game shares: attack and dodge
// presses, the counter window, the push of a contact, the balance
// recovery and the topple.
//
// A hand controller is the behaviour on a fighter's hand object. The
// mechanics are told once, here; a hand kind (the story human and
// computer, the two-player hands, the tutorial hands) is a definition,
// `HandKind`, plus what its class adds:
//   - its seat (the left fighter or the right) and its side of the
//     fight (HandSide): arm poses, the direction of its own lean and of a
//     push, the hit-box window, the fall targets, the offset between its
//     body's own angle and scene angles;
//   - which class-wide values it writes and reads (HandLinks): its own
//     `attacking`, `atkPower` and action count, the opponent's `attacking`
//     and `atkPower`; the core is the only code that writes them, but for
//     the match resetting the counts where the design says so;
//   - how presses are taken (HandRules), and in which order its frame
//     sizes the hit box and recovers, and which speed recovers which tilt;
//   - where its character and tuning come from at scene start;
//   - where its presses come from (HandInput): a person's buttons between
//     frames, the computer's decision rule or a script, in the input step
//     that opens the hand's frame.
// The match it fights in (HandMatch) owns the fighting flag and everything
// a lost round means; the hand runs the match's `Lose` as its own sequence.
// A body past its limit does not topple in its own hand's frame: the hand
// reports the crossing to the match, which judges the frame's crossings
// together once every behaviour has updated, so neither seat loses a
// frame in which both bodies pass their limits only by being the first in
// scene order (the one further past its own limit falls; an exact tie is
// drawn as the time-up judgement draws one).
//
// The rules every hand and match kind keeps, here and in MatchCore. Five
// hold the fight to one decided round at a time:
//   - recovery and the topple test run only while the fighting flag is
//     set: once a round is decided (a fall's `Lose`, time-up, a pause) a
//     push still under way must not carry the winner past its limit and
//     drop it under its own win banner;
//   - the hand's own side's `attacking` is cleared when the hand starts, so
//     a swing cut short by leaving a paused match cannot make the next
//     round's first contact a counter;
//   - no topple in a frame at time scale 0: a limit crossed by the last
//     frame's tween is judged once play resumes;
//   - one topple per round (`toppled`): a falling body stays past its limit
//     and must not start the fall again;
//   - a round's scores are added only past `Lose`'s guard, when that `Lose`
//     decides the round, so a second `Lose` of a decided round adds nothing.
// And three that keep the fight fair between the seats, where the fighters'
// first rules favoured one:
//   - the frame's limit crossings are judged together (above);
//   - in the two-player match both seats recover by facing
//     (HandRules::recoveryByFacing): a backward tilt at `leftRotateSpeed`,
//     the fighter's own forward lean at `rightRotateSpeed`, whichever side
//     it stands on (the story keeps its computer's edge);
//   - a bout's first round starts with both action counts at 0 (MatchCore),
//     so no press of an earlier bout decides a time-up.
//
// Angles are degrees about the screen axis, counter-clockwise positive,
// read back in [0, 360). The every-frame tests read the body's angle
// relative to its parent; the rotate-to tweens set scene angles, so body
// targets are the body's own angle plus HandSide::sceneOffset.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "combat/characters.h"
#include "platform/behaviour.h"
#include "platform/haptics.h"
#include "platform/math.h"

namespace topple {

struct HandState;

// Scene angles of the upper arm, the forearm and the hand.
struct ArmPose {
    float zyouwan, zenwan, hand;
};

struct HandSide {
    ArmPose rest;      // the guard
    ArmPose swingEnd;  // the guard a swing returns to (the same angles as
                       // `rest`, written as the side's table writes them)
    ArmPose swing;
    ArmPose dodge;
    ArmPose recoil;
    // Direction of the fighter's own attack lean: -1 toward lower angles
    // (the left fighter, facing right), +1 toward higher angles. A hit
    // pushes the other way.
    float leanSign = -1;
    // Scene angle of the fighter's "upright" (0 in the story, 90 for a
    // fighter turned a quarter turn): added to every body target.
    float sceneOffset = 0;
    // The hit box is tall while the body angle is strictly between these
    // (a forward lean of more than 20 degrees).
    float tallFrom = 180, tallTo = 340;
    float boxWidth = 0.6f;
    float boxHeight = 0.7f;
    float tallBoxHeight = 0.9f;
    // The topple: foot and body scene angles for direction 0 (left) and 1
    // (right), and the scene position the fighter drops to.
    std::array<float, 2> fallFoot{45, -45};
    std::array<float, 2> fallBody{90, -80};
    Vec3 fallTo{0, -10, 0};
};

// The story sides: the human on the left facing right, the computer on the
// right, its mirror image.
HandSide StoryLeftSide();
HandSide StoryRightSide();

// `side` for a fighter turned a quarter turn counter-clockwise (its "down"
// the scene's +x): every scene angle (poses, fall targets, the upright)
// plus 90, and the drop turned with it. The angles read relative to the
// fighter (hit-box window, limits) stay as they are.
HandSide TurnedQuarter(HandSide side);

// Class-wide values a hand writes (its own class's) and reads (the
// opponent's class's and the controller's).
struct HandLinks {
    bool* attacking = nullptr;
    float* atkPower = nullptr;
    int* judgeCount = nullptr;
    const bool* opponentAttacking = nullptr;
    const float* opponentAtkPower = nullptr;

    // A hand kind's own class-wide values and its opponent's.
    static HandLinks Between(HandState& own, const HandState& opponent);
};

struct HandRules {
    // Presses are ignored while an action or a recoil is in progress or
    // the fight is not live. (The story computer's decisions check first,
    // so its hand takes every press.)
    bool guardedPresses = true;
    bool countAttacks = true;
    bool countDodges = true;
    // The lean of the body that starts an attack.
    float leanTime = 0.2f;
    std::string leanEasing = "easeInSine";
    // The frame's order after the input step: the human-like hands recover
    // and then size their hit box, the computer the other way round.
    bool boxBeforeBalance = false;
    // What the frame does besides the input step: the body recovers toward
    // upright, a body past its limit topples, and the hit box grows with a
    // forward lean. (The tutorial's fighters never recover, its learner
    // never topples, and neither resizes its hit box.)
    bool recovers = true;
    // Which speed recovers which tilt. By default a left tilt recovers at
    // `leftRotateSpeed` and a right tilt at `rightRotateSpeed`, whichever
    // way the fighter faces: the left fighter shakes off a hit (a left
    // tilt) slowly and its own lean quickly, the right fighter the other
    // way round (the story's computer has that edge). By facing, the right
    // fighter swaps the two, so both recover a backward tilt at
    // `leftRotateSpeed` and a forward lean at `rightRotateSpeed` (the
    // two-player match, where neither seat may have an edge).
    bool recoveryByFacing = false;
    bool topples = true;
    bool sizesHitBox = true;
};

enum class HandAction { Attack, Dodge };

class HandCore;

// A contact as the struck hand resolves it.
struct HandHit {
    Seat seat = Seat::Left;  // the struck hand's
    bool counter = false;    // the push of a counter hit
    float push = 0;          // degrees the body is pushed away from the opponent
    Vec3 contact;            // world: midway between the centres of the two gloves
};

// A fallen fighter leaving its pedestal: the drop begins.
struct HandFall {
    Seat seat = Seat::Left;
    int dir = 0;        // 0: toppled to the left, 1: to the right
    Vec3 at;            // world: the foot's pivot on the pedestal top
    float upright = 0;  // scene angle of the fighter's root (its pedestal's up)
};

// Those who watch the fight (the impact effects, a device's pulses): each
// call comes as the thing happens, and a listener only looks: it changes
// nothing of the fight.
class HandListener {
public:
    virtual ~HandListener() = default;
    // A contact hit `hand`: one call for each hand a contact reaches, in the
    // first step of its `HandsColliderNormal`.
    virtual void Struck(const HandCore& /*hand*/, const HandHit& /*hit*/) {}
    // The fallen `hand`'s fighter leaves its pedestal (`PlayerFall`, as the
    // drop starts).
    virtual void LeftPedestal(const HandCore& /*hand*/, const HandFall& /*fall*/) {}
};

// What a hand needs of the match it fights in; the match core and the
// tutorial provide it.
class HandMatch {
public:
    virtual ~HandMatch() = default;
    // The fighting flag: a hand takes presses, recovers and topples only
    // while it is set.
    virtual bool Fighting() const = 0;
    // A press of the hand in `seat` was accepted.
    virtual void ActionTaken(Seat seat, HandAction action) = 0;
    // The round is lost by the hand in `seat`: the `Lose` sequence, which
    // the hand runs as its own. `timeUpKey`: decided by the time-up
    // judgement rather than a fall.
    virtual Seq Lose(Seat seat, bool timeUpKey) = 0;

    // The body of `hand` is past its limit in this frame's balance step,
    // `excess` degrees beyond its `leftRotate` (dir 0) or `rightRotate`
    // (dir 1). The frame's crossings are judged once every behaviour has
    // updated (Engine::AfterUpdate), and only while the fight is still on:
    // a lone crossing topples its hand; of two, the hand further past its
    // own limit topples and the other stands; an exact tie is drawn from
    // the game's random source as the time-up judgement draws one
    // (`Range(0, 2)` 1: the left seat falls, 0: the right).
    void Crossed(HandCore& hand, int dir, float excess);

private:
    struct Crossing {
        HandCore* hand = nullptr;
        int dir = 0;
        float excess = 0;
    };
    void JudgeCrossings();

    std::array<Crossing, 2> crossings_{};  // by seat, this frame's
    bool judging_ = false;                 // the judgement is queued
};

// Where a hand's presses come from besides a person's buttons (which reach
// its handlers between frames).
class HandInput {
public:
    virtual ~HandInput() = default;
    // Opens the hand's every frame; may press through PushAtkBtn and
    // PushAvoidBtn.
    virtual void Step(HandCore& hand) = 0;
};

// A hand kind.
struct HandKind {
    Seat seat = Seat::Left;  // the left fighter (human, player 1) or the right
    HandSide side;
    HandLinks links;
    HandRules rules;
    // At scene start: the character this hand fights as this round, and
    // its values (its power included). A kind without a character keeps
    // the sprites its rig was placed with.
    int (*character)() = nullptr;
    FighterParams (*tuning)(int character) = nullptr;
    // A person plays this fighter (not the computer, not the tutorial's
    // script): who feels its hits and its fall (HandCore::Feel).
    bool person = true;
};

class HandCore : public Behaviour {
public:
    // Scene references.
    HandMatch* match = nullptr;        // the match this hand fights in
    HandCore* opponent = nullptr;      // the other fighter's hand
    GameObject* player = nullptr;      // root of the fighter
    GameObject* foot = nullptr;
    GameObject* body = nullptr;
    GameObject* zyouwan = nullptr;
    GameObject* zenwan = nullptr;
    GameObject* counterText = nullptr;
    // Sprite sets, one entry per character.
    std::array<std::string, kCharacterCount> footImg = StandardFighterSprites().footImg;
    std::array<std::string, kCharacterCount> bodyImg = StandardFighterSprites().bodyImg;
    std::array<std::string, kCharacterCount> zyouwanImg = StandardFighterSprites().zyouwanImg;
    std::array<std::string, kCharacterCount> zenwanImg = StandardFighterSprites().zenwanImg;
    std::array<std::string, kCharacterCount> handImg = StandardFighterSprites().handImg;
    // Clips, played on the hand's own audio source; an empty name plays nothing.
    std::string kara = "kara";
    std::string colidSE;
    std::string fall = "fall";

    // Button handlers (also registered as "PushAtkBtn" and "PushAvoidBtn").
    void PushAtkBtn();
    void PushAvoidBtn();
    // Binds the fighter's on-screen Attack and Dodge to this hand: their
    // presses, and their actions of this hand's seat, so the seat's keys
    // and pad press them too. They give no click: the hand sounds its own.
    void BindButtons(GameObject& attack, GameObject& dodge);
    // Starts the `Lose` sequence: the round is lost by this hand.
    void StartLose(bool timeUpKey);
    // Starts the `PlayerFall` sequence (0: topple left, 1: right).
    void StartFall(int dir);
    // Gives the hand an input of the caller's, besides any buttons (a
    // demonstration, or a balance run playing the human's side by a rule);
    // it must outlive the hand. nullptr: buttons only.
    void SetInput(HandInput* input) { input_ = input; }
    // Tells `listener` of this hand's hits and fall from now on; it must
    // live as long as the hand (both are objects of one scene).
    void AddListener(HandListener& listener) { listeners_.push_back(&listener); }

    // The hand's frame, in one order for every kind: the input step, then
    // the balance and the hit box in the kind's order.
    void Start() final;
    void Update() final;
    void OnTriggerEnter(GameObject& other) final;

    // For the match, the inputs, the scene and tests.
    Seat seat() const { return kind_.seat; }
    int character() const { return character_; }
    bool doing() const { return doing_; }
    bool damaging() const { return damaging_; }
    bool counter() const { return counter_; }
    bool toppled() const { return toppled_; }
    bool Live() const { return match && match->Fighting(); }
    float BodyAngle() const { return body->LocalAngle(); }
    const FighterParams& tuning() const { return t_; }
    const HandSide& side() const { return kind_.side; }

protected:
    // `input`: nullptr for a person's hand; otherwise owned by the class.
    HandCore(HandKind kind, HandInput* input);

    // What the class adds at scene start, before the character's sprites
    // and values are applied.
    virtual void SceneStart() {}
    // What the class adds to an accepted press, after the press's own work.
    virtual void Pressed(HandAction /*action*/) {}
    // What a topple means besides the fall, which starts right after: by
    // default the round is lost (`Lose`).
    virtual void OnTopple(int /*dir*/) { StartLose(false); }
    // The fallen fighter has dropped away (the last step of `PlayerFall`).
    virtual void Fell(int /*dir*/) {}

    // For a class's own sequences.
    void SetBox(bool on);
    void Play(const std::string& clip);
    // Rotates the three arm parts to `pose`, each over `time` (default easing).
    void Pose(const ArmPose& pose, float time);
    void SetDoing(bool on) { doing_ = on; }
    void SetCounter(bool on) { counter_ = on; }

private:
    void BalanceStep();
    void SizeHitBox();
    void Topple(int dir);
    // The pulse of a hit on this fighter or of its topple, for whoever
    // feels it.
    void Feel(Pulse pulse);
    // Entry `k` of the five sprite sets onto the rig.
    void ApplySprites(int k);
    // A fighter column: the power into the class-wide `atkPower`, the rest
    // into the tuning.
    void ApplyParams(const FighterParams& params);
    // Rotates the body to its own angle plus `delta`, in scene angles.
    void RotateBody(float delta, float time, const std::string& easing);
    // World centre of this hand's glove (its hit box).
    Vec3 GloveCentre() const;

    Seq Attack();
    Seq Avoid();
    Seq HandsColliderNormal();
    Seq CounterTextOn();
    Seq PlayerFall(int dir);

    // The match judges the frame's crossings and topples the hand that falls.
    friend class HandMatch;

    HandKind kind_;
    HandInput* input_;
    std::vector<HandListener*> listeners_;
    // Character 0's values until the scene start applies this round's.
    FighterParams t_ = HumanFighterParams(0);
    int character_ = 0;
    bool doing_ = false;
    bool damaging_ = false;
    bool counter_ = false;
    bool toppled_ = false;
};

}  // namespace topple
