// This frame's draw items against the last frame's: for each item its hash,
// how many frames it has been the same (its age), the last frame's item it
// is (its match), and the output pixels it touches (its bounds, the last
// frame's for a match, measured for the others). From those, the places
// where the picture changed. Pure C++: no SDL here; the renderer measures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/pixel_box.h"

namespace topple {

class FrameDiff {
public:
    // Frames an item must stay the same before it counts as settled.
    static constexpr int kSettledFrames = 3;

    // Hashes, ages and matches of this frame's items.
    void Compare(const std::vector<DrawItem>& items);
    // Bounds of this frame's items (after Compare): a match keeps the last
    // frame's, others are `measure(item)`.
    template <typename Measure>
    void Bound(const std::vector<DrawItem>& items, Measure&& measure) {
        bounds_.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const int j = matched_[i];
            bounds_[i] = j >= 0 && static_cast<size_t>(j) < previousBounds_.size()
                             ? previousBounds_[static_cast<size_t>(j)]
                             : measure(items[i]);
        }
    }
    // The places that changed since the last frame (after Bound): new,
    // moved or changed items where they are, gone ones where they were. An
    // item in the kept backdrop in one picture and drawn over it in the
    // other (the backdrop shows this frame's items [0, first) and showed
    // the last frame's [0, previousFirst)) counts as changed when
    // `backdropSideShows`. False when only a whole picture will do: still
    // items in another order (their overlaps may differ), or a gone item
    // whose place is not known.
    bool ChangedBoxes(size_t first, size_t previousFirst, bool backdropSideShows, std::vector<ChangedBox>& out);
    // This frame's items become the last frame's (their bounds too, when
    // Bound was called this frame; none otherwise).
    void Remember(const std::vector<DrawItem>& items);
    // Forgets the last frame: every item is new next frame.
    void Forget();
    // Forgets where the last frame's items were (the picture is drawn whole).
    void ForgetBounds() { previousBounds_.clear(); }

    uint64_t hash(size_t i) const { return hashes_[i]; }
    int age(size_t i) const { return ages_[i]; }
    bool settled(size_t i) const { return ages_[i] >= kSettledFrames; }
    // The last frame's item this one is, or -1.
    int match(size_t i) const { return matched_[i]; }
    const PixelBox& bounds(size_t i) const { return bounds_[i]; }

private:
    std::vector<DrawItem> previous_;      // last frame's items
    std::vector<int> previousAge_;        // and their ages
    std::vector<std::pair<uint64_t, int>> previousByHash_;  // sorted (hash, index)
    std::vector<PixelBox> previousBounds_;
    std::vector<uint64_t> hashes_;        // this frame's items'
    std::vector<int> ages_;
    std::vector<int> matched_;
    std::vector<PixelBox> bounds_;
    std::vector<char> previousKept_;      // last frame's items still there
};

}  // namespace topple
