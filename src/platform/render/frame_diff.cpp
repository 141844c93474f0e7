#include "platform/render/frame_diff.h"

#include <algorithm>

namespace topple {

void FrameDiff::Compare(const std::vector<DrawItem>& items) {
    const size_t n = items.size();
    hashes_.resize(n);
    ages_.assign(n, 1);
    matched_.assign(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& item = items[i];
        hashes_[i] = DrawItemHash(item);
        auto at = std::lower_bound(previousByHash_.begin(), previousByHash_.end(), std::make_pair(hashes_[i], 0));
        for (; at != previousByHash_.end() && at->first == hashes_[i]; ++at) {
            if (SameDrawItem(previous_[static_cast<size_t>(at->second)], item)) {
                ages_[i] = std::min(previousAge_[static_cast<size_t>(at->second)], kSettledFrames) + 1;
                matched_[i] = at->second;
                break;
            }
        }
    }
}

bool FrameDiff::ChangedBoxes(size_t first, size_t previousFirst, bool backdropSideShows,
                             std::vector<ChangedBox>& out) {
    out.clear();
    previousKept_.assign(previous_.size(), 0);
    int last = -1;
    for (size_t i = 0; i < matched_.size(); ++i) {
        const int j = matched_[i];
        if (j < 0) continue;
        if (j <= last || static_cast<size_t>(j) >= previousBounds_.size()) return false;
        last = j;
        previousKept_[static_cast<size_t>(j)] = 1;
    }
    for (size_t j = 0; j < previous_.size(); ++j)
        if (!previousKept_[j] && j >= previousBounds_.size()) return false;
    for (size_t i = 0; i < matched_.size(); ++i) {
        const int j = matched_[i];
        if (j < 0 || (backdropSideShows && (i < first) != (static_cast<size_t>(j) < previousFirst)))
            out.push_back({bounds_[i], static_cast<int>(i), -1});
    }
    for (size_t j = 0; j < previous_.size(); ++j)
        if (!previousKept_[j]) out.push_back({previousBounds_[j], -1, static_cast<int>(j)});
    return true;
}

void FrameDiff::Remember(const std::vector<DrawItem>& items) {
    previous_.assign(items.begin(), items.end());
    previousAge_ = ages_;
    previousBounds_.swap(bounds_);
    bounds_.clear();
    previousByHash_.clear();
    for (size_t i = 0; i < hashes_.size(); ++i) previousByHash_.emplace_back(hashes_[i], static_cast<int>(i));
    std::sort(previousByHash_.begin(), previousByHash_.end());
}

void FrameDiff::Forget() {
    previous_.clear();
    previousAge_.clear();
    previousByHash_.clear();
}

}  // namespace topple
