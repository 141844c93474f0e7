#include "match/result_layout.h"

#include <algorithm>

#include "platform/ad_boxes.h"
#include "platform/engine.h"

namespace topple {

namespace {
constexpr float kAdMargin = 6;      // nothing touches an ad (its frame is 4 wide)
constexpr float kRibbonMargin = 16;  // the ribbon's tails reach down to its box
constexpr float kRibbonTails = 10;   // how far below its body the ribbon's tails reach
constexpr float kGap = 5;            // between rows
constexpr float kSideGap = 16;       // between the plates side by side
// Side by side the plates are at most this high, the coins' at most this
// much of its size: the score's two lines stay well above the least
// readable size, and the row well inside the narrowest screen.
constexpr float kRowHeight = 86;
constexpr float kCoinsScale = 0.8f;
}  // namespace

void ResultLayout::Awake() {
    if (score) scoreX_ = score->localPosition.x;
    if (coins) coinsX_ = coins->localPosition.x;
    Place();
}

void ResultLayout::Place() {
    if (!ribbon || !score || !coins || !buttons) return;
    const CanvasRect safe = engine().SafeRect();
    const CanvasRect mrec = MrecAdBox();
    const CanvasRect banner = BannerAdBox(safe);
    // The panel's children are placed from the safe area's centre.
    const float cx = safe.left + safe.width / 2, cy = safe.bottom + safe.height / 2;
    auto put = [&](GameObject& o, float x, float y, float scale) {
        o.localPosition.x = x - cx;
        o.localPosition.y = y - cy;
        o.localScale = {scale, scale, 1};
    };

    if (ribbonLine && ribbonLine->activeSelf()) {
        // The line just above the ad, the ribbon just above the line (its
        // tails, at its ends, reach down beside the line); the two smaller
        // where the safe area's top leaves less room than they take.
        const float base = mrec.top() + kAdMargin;
        const float tall = ribbonLine->rectHeight + kGap + ribbon->rectHeight - kRibbonTails;
        const float scale = std::clamp((safe.top() - base) / tall, 0.5f, 1.f);
        ribbon->localScale = {scale, scale, 1};
        ribbon->localPosition.y =
            base + scale * (ribbonLine->rectHeight + kGap + ribbon->rectHeight / 2 - kRibbonTails) - cy;
        ribbonLine->localPosition.y = -(ribbon->rectHeight / 2 + kGap + ribbonLine->rectHeight / 2) + kRibbonTails;
    } else {
        ribbon->localPosition.y = mrec.top() + kRibbonMargin + ribbon->rectHeight / 2 - cy;
    }

    const float top = mrec.bottom - kAdMargin;
    const float bottom = std::max(banner.top(), safe.bottom) + kAdMargin;
    buttons->localPosition.y = bottom + buttonHeight / 2 - cy;

    const float plates = top - bottom - kGap - buttonHeight;  // the height left for the plates
    if (plates >= score->rectHeight + kGap + coins->rectHeight) {
        put(*score, scoreX_, top - score->rectHeight / 2, 1);
        put(*coins, coinsX_, top - score->rectHeight - kGap - coins->rectHeight / 2, 1);
        return;
    }
    const float h = std::min(kRowHeight, plates);
    const float scoreScale = h / score->rectHeight;
    const float coinsScale = std::min(kCoinsScale, h / coins->rectHeight);
    const float scoreW = score->rectWidth * scoreScale, coinsW = coins->rectWidth * coinsScale;
    const float width = scoreW + kSideGap + coinsW;
    put(*score, -width / 2 + scoreW / 2, top - h / 2, scoreScale);
    put(*coins, width / 2 - coinsW / 2, top - h / 2, coinsScale);
}

}  // namespace topple
