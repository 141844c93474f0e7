#include "presentation/panel_fit.h"

#include <algorithm>

#include "platform/ad_boxes.h"
#include "platform/engine.h"

namespace topple {

namespace {
constexpr float kMargin = 8;
}

void PanelFit::Place() {
    GameObject& panel = gameObject();
    const float reach = above + below;
    if (reach <= 0) return;
    const CanvasRect safe = engine().SafeRect();
    const float lo = BannerAdBox(safe).top() + kMargin, hi = safe.top() - kMargin;
    const float scale = std::clamp((hi - lo) / reach, 0.f, 1.f);
    const float centre = (lo + hi) / 2 + (below - above) * scale / 2;
    panel.localPosition.y = centre - (safe.bottom + safe.height / 2);
    panel.localScale = {scale, scale, 1};
}

}  // namespace topple
