// The hand mechanics every fighter of the game shares: attack and dodge
// presses, the counter window, the push of a contact, the balance
// recovery, the topple and the round loss.
//
// A hand controller is the behaviour on a fighter's hand object. The
// mechanics are told once, here; each named hand class (the story human
// and computer hands, the two-player hands, the tutorial hands) supplies
// only what differs:
//   - its side of the fight (HandSide): arm poses, the direction of its own
//     lean and of a push, the hit-box window, the fall targets, and the
//     offset between its body's own angle and scene angles;
//   - which class-wide values it writes and reads (HandLinks): its own
//     `attacking`, `atkPower` and action count, the opponent's `attacking`
//     and `atkPower`, and the controller's fighting flag;
//   - how presses are taken (HandRules);
//   - how a lost round is scored (RoundRules and OnRoundScored);
//   - its scene start (SceneStart), its every-frame routine (Update, built
//     from DecisionStep-like steps of its own and BalanceStep/SizeHitBox),
//     and what follows an accepted action (OnActionStarted) or a fall
//     (OnFallen).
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
#include "platform/math.h"

namespace topple {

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

// Class-wide values a hand writes (its own class's) and reads (the
// opponent's class's and the controller's).
struct HandLinks {
    bool* attacking = nullptr;
    float* atkPower = nullptr;
    int* judgeCount = nullptr;
    const bool* opponentAttacking = nullptr;
    const float* opponentAtkPower = nullptr;
    bool* live = nullptr;  // the controller's fighting flag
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
};

// How a lost round is scored for the opponent.
struct RoundRules {
    int* opponentPoints = nullptr;  // nullptr: this hand never scores rounds
    int winsForBout = 2;
    int opponentNumber = 2;  // the winner handed to the bout result
    std::string boutResult = "GetPoint2";  // sequence of the controller on MainObject
    std::string roundScene = "Main";       // reloaded for the next round
};

// Tuning fields: set at construction (character 0's values), overwritten
// from a fighter table at scene start. Limits are held as floats; the
// tables give whole degrees where a class keeps them as ints.
struct HandTuning {
    float rightRotateSpeed = 0.2f;  // degrees per frame a right tilt recovers
    float leftRotateSpeed = 0.1f;   // degrees per frame a left tilt recovers
    float rightRotate = 325;        // topples once below this
    float leftRotate = 35;          // topples once above this
    float normalCollider = 10;      // push per unit of opponent power, ordinary hit
    float weakCollider = 25;        // push per unit of opponent power, counter hit
    float atkBody = 20;             // lean per attack
    float atk0 = 0;                 // press to swing
    float atk1 = 0.3f;              // swing tweens
    float counterDelay = 0.15f;     // swing start to the end of the counter window
    float atkDelay = 0.15f;         // then to the end of the active swing
    float atk2 = 0.2f;              // return tweens after a swing
    float attackGap = 0.3f;         // return start to the next action
    float avoid0 = 0.2f;            // dodge tweens
    float avoidDelay = 0.4f;        // hit box off during a dodge
    float avoid1 = 0.2f;            // return tweens after a dodge
    float avoidGap = 0.1f;          // open to a counter after a dodge
    float colBodySpeed = 0.3f;      // body push tween on a hit
    float colArmSpeed0 = 0.3f;      // arm recoil tweens
    float colArmDelay = 0.3f;       // length of the recoil
    float colArmSpeed1 = 0.2f;      // arm return tweens after a recoil
};

// The 21 tuning values of a fighter column (its power goes elsewhere).
HandTuning TuningFrom(const FighterParams& p);

enum class HandAction { Attack, Dodge };

class HandCore : public Behaviour {
public:
    // Scene references.
    GameObject* MainObject = nullptr;  // carries the match controller
    GameObject* player = nullptr;      // root of the fighter
    GameObject* foot = nullptr;
    GameObject* body = nullptr;
    GameObject* zyouwan = nullptr;
    GameObject* zenwan = nullptr;
    GameObject* counterText = nullptr;
    // The opponent's round-win banner and marks (`p2WinnerText` and
    // `p2WinIcon` of the human's hand, `p1WinnerText` and `p1WinIcon` of
    // the computer's).
    GameObject* winnerText = nullptr;
    std::vector<GameObject*> winIcons;
    std::string winIcon = "win_icon";
    GameObject* pauseBtn = nullptr;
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
    // Starts the `Lose` sequence: the round is scored for the opponent.
    void StartLose(bool timeUpKey);
    // Starts the `PlayerFall` sequence (0: topple left, 1: right).
    void StartFall(int dir);

    void Start() final;
    void OnTriggerEnter(GameObject& other) override;

    // For the controller, the scene and tests.
    bool doing() const { return doing_; }
    bool damaging() const { return damaging_; }
    bool counter() const { return counter_; }
    bool toppled() const { return toppled_; }
    const HandTuning& tuning() const { return t_; }
    const HandSide& side() const { return side_; }

protected:
    HandCore(HandSide side, HandLinks links, HandRules rules, RoundRules round);

    // Scene start of the class (sprites, parameters).
    virtual void SceneStart() {}
    // After an accepted press has done its common work.
    virtual void OnActionStarted(HandAction) {}
    // When a lost round is scored, before the point is counted.
    virtual void OnRoundScored() {}
    // When the body has passed a limit: by default the round is lost and
    // the fighter topples.
    virtual void OnTopple(int dir);
    // After the toppled fighter has started to drop away.
    virtual void OnFallen() {}

    // Every-frame building blocks.
    // Recovery toward upright, then the limit test; both only while the
    // fight is live.
    void BalanceStep();
    void SizeHitBox();

    // Entry `k` of the five sprite sets onto the rig.
    void ApplySprites(int k);
    // A fighter column: the power into the class-wide `atkPower`, the other
    // 21 values into the tuning fields.
    void ApplyParams(const FighterParams& params);
    void SetBox(bool on);
    void Play(const std::string& clip);
    // Rotates the three arm parts to `pose`, each over `time` (default easing).
    void Pose(const ArmPose& pose, float time);
    // Rotates the body to its own angle plus `delta`, in scene angles.
    void RotateBody(float delta, float time, const std::string& easing);
    bool Live() const { return *links_.live; }
    float BodyAngle() const { return body->LocalAngle(); }

    HandTuning t_;
    bool doing_ = false;
    bool damaging_ = false;
    bool counter_ = false;

private:
    void Topple(int dir);

    Seq Attack();
    Seq Avoid();
    Seq HandsColliderNormal();
    Seq CounterTextOn();
    Seq PlayerFall(int dir);
    Seq Lose(bool timeUpKey);

    HandSide side_;
    HandLinks links_;
    HandRules rules_;
    RoundRules round_;
    bool toppled_ = false;
};

}  // namespace topple
