#include "presentation/victory_pose.h"

#include <array>
#include <cmath>

#include "platform/engine.h"
#include "platform/math.h"

namespace topple {

namespace {
float EaseOutCubic(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
}  // namespace

VictoryPose* VictoryPose::Of(const HandCore& hand) {
    return hand.player ? hand.player->GetBehaviour<VictoryPose>() : nullptr;
}

VictoryPose& VictoryPose::Begin(HandCore& hand) {
    if (VictoryPose* posed = Of(hand)) return *posed;
    // A rig without a root of its own (never in a match scene) poses on its hand.
    GameObject& root = hand.player ? *hand.player : hand.gameObject();
    VictoryPose& pose = root.AddBehaviour<VictoryPose>();
    pose.hand_ = &hand;
    Engine& e = root.engine();
    e.audio.PlayOneShot(hand.gameObject(), "cheerSE");
    if (e.reduceMotion) {
        // Stood up and the glove raised at once, and still.
        pose.Pose(1, 0, 0);
        pose.enabled = false;
    } else {
        pose.Pose(0, 0, 0);
    }
    return pose;
}

void VictoryPose::Update() {
    t_ += engine().time.deltaTime;
    const float rise = std::min(t_ / kRiseTime, 1.f);
    float hop = 0, pump = 0;
    if (t_ > kRiseTime && t_ < kLength) {
        // Each hop: up and down again, the fist thrust up at its top.
        const float phase = std::fmod((t_ - kRiseTime) / kHopTime, 1.f);
        const float lift = std::sin(kPi * phase);
        hop = kHopHeight * lift;
        pump = kPump * lift;
    }
    Pose(EaseOutCubic(rise), hop, pump);
    // Once it stands, nothing is left to do each frame: the drawn pose stays.
    if (t_ >= kLength) enabled = false;
}

void VictoryPose::Pose(float weight, float hop, float pump) {
    HandCore& h = *hand_;
    const HandSide& side = h.side();
    // The fighter's forward: toward higher angles for the left fighter, who
    // leans toward lower ones when it attacks.
    const float toward = -side.leanSign;
    const float upright = h.player ? h.player->Angle() : side.sceneOffset;
    // Parts from the foot down to the glove, each the child of the one before.
    const std::array<GameObject*, 5> parts = {h.foot, h.body, h.zyouwan, h.zenwan, &h.gameObject()};
    const std::array<float, 5> victory = {upright, upright, upright + toward * (kUpperArm + pump),
                                          upright + toward * (kForearm + pump), upright + toward * (kGlove + pump)};
    // Each part turns from where the fight left it toward its victory angle
    // the short way round, in scene angles, so an arm under a body that leans
    // far back still swings up in front; its drawn local angle follows from
    // the drawn angle of the part it hangs from.
    float parentDrawn = h.player ? h.player->Angle() : 0.f;
    for (size_t i = 0; i < parts.size(); ++i) {
        GameObject* part = parts[i];
        if (!part) continue;
        const float own = part->Angle();
        const float drawn = own + ShortestDelta(own, victory[i]) * weight;
        GameObject::DrawnPose pose;
        pose.angle = NormalizeAngle(drawn - parentDrawn);
        if (i == 0) pose.shift = {0, hop};
        part->drawnPose = pose;
        parentDrawn = drawn;
    }
}

}  // namespace topple
