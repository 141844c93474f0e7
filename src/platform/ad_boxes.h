// Where the banner, the medium rectangle and a full-screen ad's close
// button show, in canvas units: a phone's 320 x 50 banner along the bottom
// of the safe area, centred, and its 300 x 250 rectangle in the middle of
// the play area, on a 390-point screen. The simulated network draws them
// there and the web page's slots have those sizes; the screens keep their
// controls and texts off them.
#pragma once

#include "platform/screen.h"

namespace topple {

inline constexpr float kBannerAdWidth = 590, kBannerAdHeight = 92;
inline constexpr float kMrecAdWidth = 554, kMrecAdHeight = 462;

// `safe` is the screen's safe area (Engine::SafeRect).
inline CanvasRect BannerAdBox(const CanvasRect& safe) {
    return {-kBannerAdWidth / 2, safe.bottom, kBannerAdWidth, kBannerAdHeight};
}
inline CanvasRect MrecAdBox() { return {-kMrecAdWidth / 2, -kMrecAdHeight / 2, kMrecAdWidth, kMrecAdHeight}; }

// A full-screen test ad's close button, in the safe area's top right
// corner: a fingertip high on the 390-point phone.
inline constexpr float kAdCloseWidth = 168, kAdCloseHeight = 88, kAdCloseMargin = 24;
inline CanvasRect AdCloseBox(const CanvasRect& safe) {
    return {safe.right() - kAdCloseMargin - kAdCloseWidth, safe.top() - kAdCloseMargin - kAdCloseHeight, kAdCloseWidth,
            kAdCloseHeight};
}

}  // namespace topple
