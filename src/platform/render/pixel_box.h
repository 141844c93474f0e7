// Boxes of output pixels, as the renderer's frame diff and area planner
// pass them around. Pure C++: no SDL here.
#pragma once

#include <algorithm>
#include <cstdint>

namespace topple {

// Output pixels [x0, x1) x [y0, y1); the default box is empty and adds
// nothing to another.
struct PixelBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const PixelBox& o) {
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
    bool Meets(const PixelBox& o) const { return o.x1 > x0 && o.x0 < x1 && o.y1 > y0 && o.y0 < y1; }
    int64_t Area() const { return static_cast<int64_t>(x1 - x0) * (y1 - y0); }
};

// A place where the picture changed: where item `index` of this frame is,
// or (index -1) where item `previousIndex` of the last frame was.
struct ChangedBox {
    PixelBox box;
    int index = -1, previousIndex = -1;
};

}  // namespace topple
