#include "match/result_layout.h"

#include <algorithm>

#include "platform/ad_boxes.h"
#include "platform/engine.h"

namespace topple {

namespace {
constexpr float kAdMargin = 6;      // nothing touches an ad (its frame is 4 wide)
constexpr float kRibbonMargin = 16;  // the ribbon's tails reach down to its box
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

    ribbon->localPosition.y = mrec.top() + kRibbonMargin + ribbon->rectHeight / 2 - cy;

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
