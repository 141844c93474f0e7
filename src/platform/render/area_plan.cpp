#include "platform/render/area_plan.h"

#include <algorithm>

namespace topple {

void AreaPlanner::Start(const PixelBox& viewport) {
    viewport_ = viewport;
    boxes_.clear();
    occluded_ = 0;
}

void AreaPlanner::Add(const ChangedBox& changed, const std::vector<Occluder>& occluders) {
    const PixelBox& b = changed.box;
    PixelBox c;
    c.x0 = std::max(b.x0, viewport_.x0), c.y0 = std::max(b.y0, viewport_.y0);
    c.x1 = std::min(b.x1, viewport_.x1), c.y1 = std::min(b.y1, viewport_.y1);
    if (c.Empty()) return;
    const size_t from = boxes_.size();
    boxes_.push_back(c);
    for (const Occluder& o : occluders) {
        if (changed.index >= 0 ? o.index <= changed.index : o.previousIndex <= changed.previousIndex) continue;
        const PixelBox& k = o.core;
        for (size_t p = from; p < boxes_.size();) {
            const PixelBox box = boxes_[p];
            if (!box.Meets(k)) {
                ++p;
                continue;
            }
            // The box less the core: what is above it, below it, and left
            // and right of it in between.
            pieces_.clear();
            if (box.y0 < k.y0) pieces_.push_back({box.x0, box.y0, box.x1, k.y0});
            if (k.y1 < box.y1) pieces_.push_back({box.x0, k.y1, box.x1, box.y1});
            const int y0 = std::max(box.y0, k.y0), y1 = std::min(box.y1, k.y1);
            if (box.x0 < k.x0) pieces_.push_back({box.x0, y0, k.x0, y1});
            if (k.x1 < box.x1) pieces_.push_back({k.x1, y0, box.x1, y1});
            int64_t kept = 0;
            for (const PixelBox& piece : pieces_) kept += piece.Area();
            occluded_ += box.Area() - kept;
            // The pieces no longer meet the core: at the end, they are
            // passed over.
            boxes_[p] = boxes_.back();
            boxes_.pop_back();
            boxes_.insert(boxes_.end(), pieces_.begin(), pieces_.end());
        }
    }
}

int64_t AreaPlanner::Join(size_t maxAreas, int64_t freeJoin) {
    auto joinCost = [](const PixelBox& a, const PixelBox& b) {
        PixelBox j = a;
        j.Add(b);
        return j.Area() - a.Area() - b.Area();
    };
    // The costs of every pair, kept in a table: a join changes one row and
    // column of it.
    std::vector<PixelBox>& boxes = boxes_;
    const size_t n = boxes.size();
    joinCosts_.resize(n * n);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b) joinCosts_[a * n + b] = joinCost(boxes[a], boxes[b]);
    alive_.assign(n, 1);
    size_t left = n;
    while (left > 1) {
        size_t bestA = 0, bestB = 0;
        int64_t best = INT64_MAX;
        for (size_t a = 0; a < n; ++a) {
            if (!alive_[a]) continue;
            for (size_t b = a + 1; b < n; ++b) {
                if (alive_[b] && joinCosts_[a * n + b] < best) best = joinCosts_[a * n + b], bestA = a, bestB = b;
            }
        }
        if (best > freeJoin && left <= maxAreas) break;
        boxes[bestA].Add(boxes[bestB]);
        alive_[bestB] = 0;
        --left;
        for (size_t k = 0; k < n; ++k) {
            if (!alive_[k] || k == bestA) continue;
            const int64_t cost = joinCost(boxes[std::min(k, bestA)], boxes[std::max(k, bestA)]);
            joinCosts_[std::min(k, bestA) * n + std::max(k, bestA)] = cost;
        }
    }
    size_t kept = 0;
    int64_t total = 0;
    for (size_t k = 0; k < n; ++k) {
        if (!alive_[k]) continue;
        total += boxes[k].Area();
        boxes[kept++] = boxes[k];
    }
    boxes.resize(kept);
    return total;
}

}  // namespace topple
