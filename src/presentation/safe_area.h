// SafeArea keeps a UI panel inside the part of the screen the device
// declares safe (clear of notches, rounded corners and system bars), fitted
// every frame so a rotation or a new safe area is followed at once.
#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/system.h"

namespace topple {

class SafeArea : public Behaviour {
public:
    const char* ClassName() const override { return "SafeArea"; }
    SafeArea();

    // The panel's layout rectangle: its own object, taken at creation.
    GameObject* rectTransform = nullptr;

    // Declared with the panel; they take no part in fitting it (a notch is
    // previewed on the desktop with --safe-area instead).
    bool isEnableEditor = true;
    static constexpr float safeAreaEnableAspect = 0.46182266f;
    static constexpr float topAreaRate = 0.04f;
    static constexpr float bottomAreaRate = 0.06f;

    void Awake() override;
    void Update() override { ApplySafeArea(); }
    void OnScreenChange() override { ApplySafeArea(); }

    // Fits the panel now: its anchors become the safe area's corners as
    // fractions of the screen; its offsets stay as authored.
    void ApplySafeArea();
    // The platform's safe area, screen pixels from the bottom-left corner.
    SafeAreaRect GetSafeArea() const;

    // The anchors for a safe area on a screen of w x h pixels. A screen
    // without a size gives the whole of it, (0, 0) and (1, 1).
    static void AnchorsFor(const SafeAreaRect& safe, int screenWidth, int screenHeight, Vec2& min, Vec2& max);
};

}  // namespace topple
