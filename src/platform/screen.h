// How the portrait canvas sits on a screen of any shape. The 720 x 1280
// canvas area is scaled to fit the screen and centred, so the fighters and
// the play area keep their framing; the rest of the screen shows more of
// the scene around it (world sprites and backdrops reach on, UI anchored to
// the edges follows them). Only an output far from a phone's or a tablet's
// shape (a wide desktop window) shows a plain border, in the scene's
// colour, beyond the game's screen.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/render/draw_list.h"
#include "platform/system.h"

namespace topple {

// The game's screen is kept between these shapes (width / height): a tall
// phone of 9:21 and a tablet of 3:4. The backdrops reach that far.
constexpr float kTallestAspect = 9.f / 21.f;
constexpr float kWidestAspect = 3.f / 4.f;

// A rectangle in canvas units (origin at the canvas centre, y up).
struct CanvasRect {
    float left = -kCanvasWidth / 2, bottom = -kCanvasHeight / 2;
    float width = kCanvasWidth, height = kCanvasHeight;
    float right() const { return left + width; }
    float top() const { return bottom + height; }
};

struct ScreenFit {
    float scale = 0;     // output pixels per canvas unit
    float x = 0, y = 0;  // top-left corner of the 720 x 1280 area, pixels (y down)
    float w = 0, h = 0;  // its size in pixels
    int outW = 0, outH = 0;
    // The game's screen within the output, whole pixels (y down): all of
    // the output unless its shape is beyond kTallestAspect / kWidestAspect.
    int screenX = 0, screenY = 0, screenW = 0, screenH = 0;

    static ScreenFit For(int outW, int outH) {
        ScreenFit f;
        f.outW = outW;
        f.outH = outH;
        if (outW <= 0 || outH <= 0) return f;
        f.scale = std::min(outW / kCanvasWidth, outH / kCanvasHeight);
        f.w = kCanvasWidth * f.scale;
        f.h = kCanvasHeight * f.scale;
        // Whole-pixel offsets keep the canvas on the pixel grid.
        f.x = std::round((outW - f.w) / 2);
        f.y = std::round((outH - f.h) / 2);
        const float aspect = static_cast<float>(outW) / static_cast<float>(outH);
        f.screenW = outW;
        f.screenH = outH;
        if (aspect > kWidestAspect)
            f.screenW = std::clamp(static_cast<int>(std::lround(outH * kWidestAspect)), 1, outW);
        if (aspect < kTallestAspect)
            f.screenH = std::clamp(static_cast<int>(std::lround(outW / kTallestAspect)), 1, outH);
        f.screenX = (outW - f.screenW) / 2;
        f.screenY = (outH - f.screenH) / 2;
        return f;
    }
    bool bordered() const { return screenW < outW || screenH < outH; }
    // The game's screen in canvas units.
    CanvasRect Visible() const {
        if (scale <= 0) return {};
        CanvasRect r;
        r.width = screenW / scale;
        r.height = screenH / scale;
        r.left = (screenX - x) / scale - kCanvasWidth / 2;
        r.bottom = kCanvasHeight / 2 - (screenY + screenH - y) / scale;
        return r;
    }
    // Canvas units -> output pixels (y down).
    void CanvasToPixel(float cx, float cy, float& px, float& py) const {
        px = x + (cx + kCanvasWidth / 2) * scale;
        py = y + (kCanvasHeight / 2 - cy) * scale;
    }
    // A canvas box -> its box in output pixels: left, top (y down), size.
    void CanvasToPixelBox(const CanvasRect& r, float& px, float& py, float& pw, float& ph) const {
        CanvasToPixel(r.left, r.top(), px, py);
        pw = r.width * scale;
        ph = r.height * scale;
    }
    // The inverse; false when the pixel lies in the border (cx, cy are
    // still set).
    bool PixelToCanvas(float px, float py, float& cx, float& cy) const {
        if (scale <= 0) {
            cx = cy = 0;
            return false;
        }
        cx = (px - x) / scale - kCanvasWidth / 2;
        cy = kCanvasHeight / 2 - (py - y) / scale;
        return px >= screenX && px < screenX + screenW && py >= screenY && py < screenY + screenH;
    }
};

// The safe area of the game's screen (pixels from its bottom-left corner)
// for an output whose edges lose `insets`: what is left of the output
// inside the insets, within the game's screen.
inline SafeAreaRect SafeAreaFor(const ScreenFit& fit, const ScreenInsets& insets) {
    const float sx0 = static_cast<float>(fit.screenX), sy0 = static_cast<float>(fit.screenY);
    const float sx1 = sx0 + static_cast<float>(fit.screenW), sy1 = sy0 + static_cast<float>(fit.screenH);
    const float x0 = std::clamp(std::max(insets.left, 0.f), sx0, sx1);
    const float x1 = std::clamp(static_cast<float>(fit.outW) - std::max(insets.right, 0.f), x0, sx1);
    const float y0 = std::clamp(std::max(insets.top, 0.f), sy0, sy1);  // y down here
    const float y1 = std::clamp(static_cast<float>(fit.outH) - std::max(insets.bottom, 0.f), y0, sy1);
    return {x0 - sx0, sy1 - y1, x1 - x0, y1 - y0};
}

}  // namespace topple
