// How the portrait canvas sits on a screen of any shape. The 720 x 1280
// canvas area is scaled to fit the screen and centred, so the fighters and
// the play area keep their framing; the rest of the screen shows more of
// the scene around it (world sprites and backdrops reach on, UI anchored to
// the edges follows them). Only an output far from a phone's or a tablet's
// shape (a wide desktop window) shows a plain border, in the scene's
// colour, beyond the game's screen. A picture may also be turned a quarter
// on its output (ScreenTurn): it is then fitted to the output turned back
// upright, and one mapping takes canvas units to output pixels and output
// pixels (touches) back, for the renderer, taps and the safe area alike.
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
    // How the picture is turned on the output (see ScreenTurn), and the
    // output's size as it is, in pixels.
    ScreenTurn turn = ScreenTurn::None;
    int outW = 0, outH = 0;
    // The rest is in the picture's upright frame: the output turned back
    // by `turn`, uprightW() x uprightH() (the output itself when unturned).
    float scale = 0;     // output pixels per canvas unit
    float x = 0, y = 0;  // top-left corner of the 720 x 1280 area, pixels (y down)
    float w = 0, h = 0;  // its size in pixels
    // The game's screen within the upright frame, whole pixels (y down):
    // all of it unless its shape is beyond kTallestAspect / kWidestAspect.
    int screenX = 0, screenY = 0, screenW = 0, screenH = 0;

    static ScreenFit For(int outW, int outH, ScreenTurn turn = ScreenTurn::None) {
        ScreenFit f;
        f.turn = turn;
        f.outW = outW;
        f.outH = outH;
        if (outW <= 0 || outH <= 0) return f;
        const int uw = f.uprightW(), uh = f.uprightH();
        f.scale = std::min(uw / kCanvasWidth, uh / kCanvasHeight);
        f.w = kCanvasWidth * f.scale;
        f.h = kCanvasHeight * f.scale;
        // Whole-pixel offsets keep the canvas on the pixel grid.
        f.x = std::round((uw - f.w) / 2);
        f.y = std::round((uh - f.h) / 2);
        const float aspect = static_cast<float>(uw) / static_cast<float>(uh);
        f.screenW = uw;
        f.screenH = uh;
        if (aspect > kWidestAspect)
            f.screenW = std::clamp(static_cast<int>(std::lround(uh * kWidestAspect)), 1, uw);
        if (aspect < kTallestAspect)
            f.screenH = std::clamp(static_cast<int>(std::lround(uw / kTallestAspect)), 1, uh);
        f.screenX = (uw - f.screenW) / 2;
        f.screenY = (uh - f.screenH) / 2;
        return f;
    }
    bool turned() const { return turn != ScreenTurn::None; }
    int uprightW() const { return turned() ? outH : outW; }
    int uprightH() const { return turned() ? outW : outH; }
    bool bordered() const { return screenW < uprightW() || screenH < uprightH(); }

    // Upright pixels -> output pixels, and back. A quarter turn left puts
    // the upright frame's top along the output's left edge.
    void UprightToOutput(float ux, float uy, float& ox, float& oy) const {
        ox = ux, oy = uy;
        if (turn == ScreenTurn::Left) ox = uy, oy = static_cast<float>(outH) - ux;
        if (turn == ScreenTurn::Right) ox = static_cast<float>(outW) - uy, oy = ux;
    }
    void OutputToUpright(float ox, float oy, float& ux, float& uy) const {
        ux = ox, uy = oy;
        if (turn == ScreenTurn::Left) ux = static_cast<float>(outH) - oy, uy = ox;
        if (turn == ScreenTurn::Right) ux = oy, uy = static_cast<float>(outW) - ox;
    }
    // An upright box (left, top, size) -> the output box it covers.
    void UprightBoxToOutput(float bx, float by, float bw, float bh, float& ox, float& oy, float& ow,
                            float& oh) const {
        float x0, y0, x1, y1;
        UprightToOutput(bx, by, x0, y0);
        UprightToOutput(bx + bw, by + bh, x1, y1);
        ox = std::min(x0, x1), oy = std::min(y0, y1);
        ow = std::fabs(x1 - x0), oh = std::fabs(y1 - y0);
    }
    // The game's screen on the output, whole pixels (left, top, size).
    void ScreenOnOutput(int& sx, int& sy, int& sw, int& sh) const {
        float fx, fy, fw, fh;
        UprightBoxToOutput(static_cast<float>(screenX), static_cast<float>(screenY), static_cast<float>(screenW),
                           static_cast<float>(screenH), fx, fy, fw, fh);
        sx = static_cast<int>(std::lround(fx)), sy = static_cast<int>(std::lround(fy));
        sw = static_cast<int>(std::lround(fw)), sh = static_cast<int>(std::lround(fh));
    }
    // What `insets` on the output's edges take from the upright frame's.
    ScreenInsets UprightInsets(const ScreenInsets& i) const {
        switch (turn) {
            case ScreenTurn::None: return i;
            case ScreenTurn::Left: return {i.left, i.right, i.bottom, i.top};
            case ScreenTurn::Right: return {i.right, i.left, i.top, i.bottom};
        }
        return i;
    }

    // The same picture drawn into pixels that lie (dx, dy) from the
    // output's: a point at output pixel (ox, oy) is drawn at (ox - dx, oy - dy).
    ScreenFit Moved(float dx, float dy) const {
        ScreenFit f = *this;
        switch (turn) {
            case ScreenTurn::None: f.x -= dx, f.y -= dy; break;
            case ScreenTurn::Left: f.y -= dx, f.x += dy; break;
            case ScreenTurn::Right: f.y += dx, f.x -= dy; break;
        }
        return f;
    }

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
    // Canvas units -> output pixels (y down): ox = a cx + c cy + tx,
    // oy = b cx + d cy + ty.
    Affine CanvasToOutput() const {
        const float s = scale, u0 = x + kCanvasWidth / 2 * s, v0 = y + kCanvasHeight / 2 * s;
        switch (turn) {
            case ScreenTurn::None: break;
            case ScreenTurn::Left: return {0, -s, -s, 0, v0, static_cast<float>(outH) - u0};
            case ScreenTurn::Right: return {0, s, s, 0, static_cast<float>(outW) - v0, u0};
        }
        return {s, 0, 0, -s, u0, v0};
    }
    void CanvasToPixel(float cx, float cy, float& px, float& py) const {
        UprightToOutput(x + (cx + kCanvasWidth / 2) * scale, y + (kCanvasHeight / 2 - cy) * scale, px, py);
    }
    // A canvas box -> the box it covers in output pixels: left, top (y
    // down), size.
    void CanvasToPixelBox(const CanvasRect& r, float& px, float& py, float& pw, float& ph) const {
        UprightBoxToOutput(x + (r.left + kCanvasWidth / 2) * scale, y + (kCanvasHeight / 2 - r.top()) * scale,
                           r.width * scale, r.height * scale, px, py, pw, ph);
    }
    // The inverse; false when the pixel lies in the border (cx, cy are
    // still set).
    bool PixelToCanvas(float px, float py, float& cx, float& cy) const {
        if (scale <= 0) {
            cx = cy = 0;
            return false;
        }
        float ux, uy;
        OutputToUpright(px, py, ux, uy);
        cx = (ux - x) / scale - kCanvasWidth / 2;
        cy = kCanvasHeight / 2 - (uy - y) / scale;
        return ux >= screenX && ux < screenX + screenW && uy >= screenY && uy < screenY + screenH;
    }
};

// The safe area of the game's screen (upright pixels from its bottom-left
// corner) for an output whose edges lose `insets`: what is left of the
// output inside the insets, within the game's screen.
inline SafeAreaRect SafeAreaFor(const ScreenFit& fit, const ScreenInsets& outputInsets) {
    const ScreenInsets insets = fit.UprightInsets(outputInsets);
    const float sx0 = static_cast<float>(fit.screenX), sy0 = static_cast<float>(fit.screenY);
    const float sx1 = sx0 + static_cast<float>(fit.screenW), sy1 = sy0 + static_cast<float>(fit.screenH);
    const float x0 = std::clamp(std::max(insets.left, 0.f), sx0, sx1);
    const float x1 = std::clamp(static_cast<float>(fit.uprightW()) - std::max(insets.right, 0.f), x0, sx1);
    const float y0 = std::clamp(std::max(insets.top, 0.f), sy0, sy1);  // y down here
    const float y1 = std::clamp(static_cast<float>(fit.uprightH()) - std::max(insets.bottom, 0.f), y0, sy1);
    return {x0 - sx0, sy1 - y1, x1 - x0, y1 - y0};
}

// The turn a picture that may turn takes on an output of outW x outH
// whose screen reports the orientation `angle` in degrees, as a browser
// does (screen.orientation.angle, or the older window.orientation): 90
// when the phone was turned counter-clockwise from portrait (its top to
// the left), 270 or -90 when turned clockwise. The browser turned the page
// against the phone to keep it upright; the picture undoes that, turning
// with the phone, its top toward the phone's top (90: left). A portrait or
// square output is never turned. With no angle known (`angleKnown` false),
// or one that does not say which way a phone was turned (0 or 180: a
// device whose own shape is landscape), the picture turns left, as for the
// usual landscape of a phone.
inline ScreenTurn TurnForOrientation(int outW, int outH, bool angleKnown, int angle) {
    if (outW <= outH) return ScreenTurn::None;
    const int a = ((angle % 360) + 360) % 360;
    if (angleKnown && a == 270) return ScreenTurn::Right;
    return ScreenTurn::Left;
}

}  // namespace topple
