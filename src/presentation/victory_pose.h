// The winner's victory pose: once a round is decided, the fighter who won
// it is drawn standing upright with its glove raised over its head, hops
// three times with a pump of the fist, and cheers ("cheerSE"). The pose
// holds until the scene ends (the next round's load, or through the bout's
// result).
//
// Only the drawing moves: the pose is the rig's parts' drawn poses
// (GameObject::drawnPose), turned toward the victory angles from wherever
// the round left them. The rig's transforms, which the fight, its checksum
// and every hand read, keep their tilt and their angles. With reduce motion
// the fighter takes the pose at once and stands still.
#pragma once

#include "combat/hand_core.h"
#include "platform/behaviour.h"

namespace topple {

class VictoryPose final : public Behaviour {
public:
    const char* ClassName() const override { return "VictoryPose"; }

    // Poses the fighter of `hand` from now on, on its rig's root; a fighter
    // already posed keeps its pose (no second cheer).
    static VictoryPose& Begin(HandCore& hand);
    // The pose of `hand`'s fighter, or nullptr before it won.
    static VictoryPose* Of(const HandCore& hand);

    void Update() override;

    // Scene angles of the raised arm for the left fighter standing upright
    // (the right fighter's are the mirror image, a turned fighter's turned
    // with it).
    static constexpr float kUpperArm = 160, kForearm = 175, kGlove = 180;
    static constexpr float kRiseTime = 0.3f;    // seconds to stand up and raise the arm
    static constexpr int kHops = 3;
    static constexpr float kHopTime = 0.32f;    // seconds a hop
    static constexpr float kHopHeight = 0.1f;   // the rig's units
    static constexpr float kPump = 12;          // degrees the fist pumps up at each hop's top
    static constexpr float kLength = kRiseTime + kHops * kHopTime;

    // The seconds since the pose began; whether it still moves.
    float Elapsed() const { return t_; }
    bool Moving() const { return enabled; }

private:
    void Pose(float weight, float hop, float pump);

    HandCore* hand_ = nullptr;
    float t_ = 0;
};

}  // namespace topple
