// A fighter bought on the character select: its tile shines ("UnlockShine",
// a gold burst that grows over it and fades), the lock's cover falls away
// ("FallingLock", a drawn copy of it, the real one already hidden, pops,
// tips and drops off the tile as it fades), and the flourish sounds
// ("unlockSE"). Nothing of it takes a
// touch, and it is gone after kLength seconds. With reduce motion the cover
// only fades where it was and the shine fades without growing.
#pragma once

#include "platform/behaviour.h"

namespace topple {

class UnlockFlourish final : public Behaviour {
public:
    const char* ClassName() const override { return "UnlockFlourish"; }

    // Plays the flourish over `tile`, for the `lock` that covered it (both
    // children of one parent, where the flourish's pieces go too).
    static void Play(GameObject& tile, const GameObject& lock);

    void Update() override;

    static constexpr float kLength = 0.9f;        // seconds until every piece is gone
    static constexpr float kShineTime = 0.7f;     // the shine grows and fades
    static constexpr float kPopTime = 0.12f;      // the cover pops before it drops
    static constexpr float kDrop = 260;           // canvas units the cover falls
    static constexpr float kTip = 28;             // degrees it tips as it falls
    static constexpr float kStillFade = 0.3f;     // with reduce motion: the cover's fade
    static constexpr float kShineSize = 230;      // canvas units across at its largest

private:
    // The pieces as they look `t_` seconds in.
    void Look();

    GameObject* shine_ = nullptr;
    Vec3 from_;
    float t_ = 0;
    bool still_ = false;
};

}  // namespace topple
