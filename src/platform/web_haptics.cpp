#include "platform/web_haptics.h"

#include <algorithm>

namespace topple {

void BrowserPadMotors::Connected(int pad) {
    index_.erase(pad);
    for (int index : page_->Connected()) {
        const bool taken = std::any_of(index_.begin(), index_.end(), [&](const auto& p) { return p.second == index; });
        if (taken) continue;
        index_[pad] = index;
        return;
    }
}

int BrowserPadMotors::IndexOf(int pad) const {
    auto it = index_.find(pad);
    return it == index_.end() ? -1 : it->second;
}

bool BrowserPadMotors::Rumbles(int pad) const {
    const int index = IndexOf(pad);
    return index >= 0 && page_->Rumbles(index);
}

void BrowserPadMotors::Rumble(int pad, const PulseShape& shape) {
    const int index = IndexOf(pad);
    if (index >= 0) page_->Rumble(index, shape);
}

}  // namespace topple
