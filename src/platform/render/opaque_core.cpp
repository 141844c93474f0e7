#include "platform/render/opaque_core.h"

#include <cstddef>

namespace topple {

PixelBox LargestSetRect(const std::vector<char>& mask, int w, int h) {
    // Row by row, how many rows up each column has been set, and the
    // widest rect each height allows.
    std::vector<int> up(static_cast<size_t>(w) + 1, 0);
    std::vector<int> stack;
    int64_t best = 0;
    PixelBox found;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            up[static_cast<size_t>(x)] = mask[static_cast<size_t>(y) * w + x] ? up[static_cast<size_t>(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            const int height = x < w ? up[static_cast<size_t>(x)] : 0;
            while (!stack.empty() && up[static_cast<size_t>(stack.back())] >= height) {
                const int top = up[static_cast<size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const int64_t area = static_cast<int64_t>(top) * (x - left);
                if (area > best) best = area, found = {left, y + 1 - top, x, y + 1};
            }
            stack.push_back(x);
        }
    }
    return found;
}

PixelBox LargestSameRect(const uint32_t* pixels, int w, int h) {
    std::vector<char> same(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * 2 * w;
        for (int x = 0; x < w; ++x)
            same[static_cast<size_t>(y) * w + x] = (row[x] & 0xffffffu) == (row[x + w] & 0xffffffu);
    }
    return LargestSetRect(same, w, h);
}

}  // namespace topple
