// The areas of a frame drawn again where the output keeps its pixels: the
// changed boxes cut to the viewport, less the opaque cores of still items
// drawn over them (what is under such a core cannot show), then joined into
// a few rects: each area costs draw calls and every pixel in it is filled
// again. Pure C++: no SDL here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/pixel_box.h"

namespace topple {

// A still item that hides what lies under it: item `index` of this frame,
// `previousIndex` of the last, opaque in both pictures inside `core`.
struct Occluder {
    int index, previousIndex;
    PixelBox core;
};

class AreaPlanner {
public:
    // Two boxes whose joint rect adds at most this many pixels are always
    // joined: a moving piece's old and new place, boxes that overlap.
    static constexpr int64_t kFreeJoin = 2048;
    static constexpr size_t kMaxAreas = 32;

    // No boxes yet, within `viewport`.
    void Start(const PixelBox& viewport);
    // Adds a changed box, cut to the viewport, less the cores of the
    // occluders drawn over it (after its item in that item's own frame).
    void Add(const ChangedBox& changed, const std::vector<Occluder>& occluders);
    // Joins boxes: every pair whose join adds at most `freeJoin` pixels,
    // then the pair whose join adds least until at most `maxAreas` are left.
    // Returns the pixels of the boxes left.
    int64_t Join(size_t maxAreas = kMaxAreas, int64_t freeJoin = kFreeJoin);

    // The boxes (never empty, within the viewport; after Join, at most
    // `maxAreas` of them).
    const std::vector<PixelBox>& boxes() const { return boxes_; }
    // Changed pixels left out since Start: under an occluder's core.
    int64_t occludedPixels() const { return occluded_; }

private:
    PixelBox viewport_;
    std::vector<PixelBox> boxes_;
    std::vector<PixelBox> pieces_;
    std::vector<int64_t> joinCosts_;  // [a * n + b], a < b: what joining boxes a and b adds
    std::vector<char> alive_;         // boxes not yet joined into another
    int64_t occluded_ = 0;
};

}  // namespace topple
