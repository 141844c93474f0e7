// The part of a picture to draw again, as whole tiles of a grid laid over
// the viewport: the changed boxes of a frame (confetti pieces, fireworks)
// mark the tiles they touch, and the marked tiles become rects that never
// overlap, so anything drawn once, clipped to them, lands on each pixel
// once, as it would in the whole picture. Pure C++: no SDL here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/tessellate.h"

namespace topple {

class TileAreas {
public:
    static constexpr int kTile = 8;  // pixels

    // An empty set over `viewport` (output pixels).
    void Reset(const PixelRect& viewport);
    // Marks the tiles the box [x0, x1) x [y0, y1) touches (clipped to the viewport).
    void Add(int x0, int y0, int x1, int y1);
    // Turns the marked tiles into rects; call after the last Add.
    void Finish();

    // Disjoint rects covering exactly the marked tiles (within the
    // viewport), top to bottom.
    const std::vector<PixelRect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    int64_t pixels() const { return pixels_; }

    // Appends the parts of `r` inside the rects, each pixel of `r` in them
    // once (`r` itself, cut to the viewport, when all of it is inside).
    void Clip(const PixelRect& r, std::vector<PixelRect>& out) const;
    // Whether the box [x0, x1) x [y0, y1) meets a rect.
    bool Touches(int x0, int y0, int x1, int y1) const;

private:
    // Marked tiles in columns [tx0, tx1] and rows [ty0, ty1].
    int Count(int tx0, int ty0, int tx1, int ty1) const;

    PixelRect viewport_;
    int cols_ = 0, rows_ = 0;
    std::vector<uint8_t> marked_;     // cols_ x rows_
    std::vector<int> sums_;           // (cols_ + 1) x (rows_ + 1): marked tiles above and left of each corner
    std::vector<PixelRect> rects_;
    std::vector<int> rowStart_;       // rows_ + 1 offsets into rowRects_
    std::vector<int> rowRects_;       // per tile row: the rects covering it, left to right
    std::vector<int> firstRow_;       // per rect: its first tile row
    int64_t pixels_ = 0;
};

}  // namespace topple
