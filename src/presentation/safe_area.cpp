#include "presentation/safe_area.h"

#include "platform/engine.h"

namespace topple {

SafeArea::SafeArea() { RegisterHandler("ApplySafeArea", &SafeArea::ApplySafeArea); }

void SafeArea::Awake() {
    rectTransform = &gameObject();
    ApplySafeArea();
}

SafeAreaRect SafeArea::GetSafeArea() const { return engine().system.safeArea; }

// On a 1000 x 2000 screen, a safe area at (0, 100) of 1000 x 1800 gives min (0, 0.05) and max (1,
// 0.95).
void SafeArea::AnchorsFor(const SafeAreaRect& safe, int screenWidth, int screenHeight, Vec2& min, Vec2& max) {
    if (screenWidth <= 0 || screenHeight <= 0) {
        min = {0, 0};
        max = {1, 1};
        return;
    }
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    min = {safe.x / w, safe.y / h};
    max = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
}

void SafeArea::ApplySafeArea() {
    if (!rectTransform) return;
    const SystemServices& s = engine().system;
    AnchorsFor(GetSafeArea(), s.screenWidth, s.screenHeight, rectTransform->anchorMin, rectTransform->anchorMax);
}

}  // namespace topple
