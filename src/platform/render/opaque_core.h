// The opaque core of a still item: the largest rect of output pixels where
// the item alone, drawn once on black and once on white, came out the same
// (there it hides whatever lies under it). The renderer draws the item
// twice; finding the rect is pure C++: no SDL here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/pixel_box.h"

namespace topple {

// The largest rect of set cells in a w x h mask (row by row), in cells;
// of several as large, the first found scanning rows down. Empty when no
// cell is set.
PixelBox LargestSetRect(const std::vector<char>& mask, int w, int h);

// `pixels`: 2w x h pixels read as ARGB8888, the item on black in the left
// half and on white in the right (alpha, the top byte, is not compared). The
// largest rect where both halves are the same, in the left half's pixels.
PixelBox LargestSameRect(const uint32_t* pixels, int w, int h);

}  // namespace topple
