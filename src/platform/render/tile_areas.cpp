/*
 * Keeps track of which parts of a viewport are touched, in squares of kTile pixels, and answers
 * questions about them. Reset sizes the grid, Add marks the tiles under each box, and Finish turns
 * the marks into merged rects and a table of running sums. Clip and Touches read only what Finish
 * built, so marks added later don't count until Finish runs again. Boxes come in the viewport's
 * coordinates, while tile indices start at its top-left corner.
 */
#include "platform/render/tile_areas.h"

#include <algorithm>

namespace topple {

void TileAreas::Reset(const PixelRect& viewport) {
    viewport_ = viewport;
    // Rounds up, so a partly filled last column or row still gets a tile; Finish cuts its rects
    // back to the viewport's edge.
    cols_ = viewport.w > 0 ? (viewport.w + kTile - 1) / kTile : 0;
    rows_ = viewport.h > 0 ? (viewport.h + kTile - 1) / kTile : 0;
    marked_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), 0);
    // With no rects, Clip and Touches find nothing until the next Finish, and so never read sums
    // left from an earlier grid.
    rects_.clear();
    rowStart_.clear();
    rowRects_.clear();
    firstRow_.clear();
    pixels_ = 0;
}

void TileAreas::Add(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, viewport_.x) - viewport_.x, x1 = std::min(x1, viewport_.x + viewport_.w) - viewport_.x;
    y0 = std::max(y0, viewport_.y) - viewport_.y, y1 = std::min(y1, viewport_.y + viewport_.h) - viewport_.y;
    if (x1 <= x0 || y1 <= y0) return;
    // x1 and y1 are exclusive, hence the - 1: a box ending at exactly kTile marks tile 0 but not
    // tile 1.
    const int tx0 = x0 / kTile, tx1 = (x1 - 1) / kTile, ty0 = y0 / kTile, ty1 = (y1 - 1) / kTile;
    for (int ty = ty0; ty <= ty1; ++ty) {
        uint8_t* row = marked_.data() + static_cast<size_t>(ty) * static_cast<size_t>(cols_);
        std::fill(row + tx0, row + tx1 + 1, uint8_t{1});
    }
}

void TileAreas::Finish() {
    rects_.clear();
    rowStart_.assign(static_cast<size_t>(rows_) + 1, 0);
    rowRects_.clear();
    firstRow_.clear();
    pixels_ = 0;
    // Runs of marked tiles in a row; a run the same as one in the row
    // above makes that rect taller.
    struct Run {
        int x0, x1, rect;
    };
    // Both lists run left to right, so k only moves forward through the row above.
    std::vector<Run> above, here;
    const int right = viewport_.x + viewport_.w, bottom = viewport_.y + viewport_.h;
    for (int ty = 0; ty < rows_; ++ty) {
        rowStart_[static_cast<size_t>(ty)] = static_cast<int>(rowRects_.size());
        const uint8_t* row = marked_.data() + static_cast<size_t>(ty) * static_cast<size_t>(cols_);
        const int y = viewport_.y + ty * kTile, h = std::min(y + kTile, bottom) - y;
        here.clear();
        size_t k = 0;
        for (int tx = 0; tx < cols_;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < cols_ && row[end]) ++end;
            const int x0 = viewport_.x + tx * kTile, x1 = std::min(viewport_.x + end * kTile, right);
            while (k < above.size() && above[k].x0 < x0) ++k;
            int id;
            // Both ends must match: tiles 1 to 3 marked in two successive rows give one rect, but
            // 1 to 3 above 1 to 4 give two.
            if (k < above.size() && above[k].x0 == x0 && above[k].x1 == x1) {
                id = above[k].rect;
                rects_[static_cast<size_t>(id)].h += h;
            } else {
                id = static_cast<int>(rects_.size());
                rects_.push_back({x0, y, x1 - x0, h});
                firstRow_.push_back(ty);
            }
            here.push_back({x0, x1, id});
            // A rect's id is listed in every row it covers, so Clip can start from any row.
            rowRects_.push_back(id);
            pixels_ += static_cast<int64_t>(x1 - x0) * h;
            tx = end;
        }
        std::swap(above, here);
    }
    rowStart_[static_cast<size_t>(rows_)] = static_cast<int>(rowRects_.size());
    const size_t stride = static_cast<size_t>(cols_) + 1;
    // The extra row and column of zeros let Count work at the grid's top and left edges without
    // special cases.
    sums_.assign(stride * (static_cast<size_t>(rows_) + 1), 0);
    for (int ty = 0; ty < rows_; ++ty) {
        const uint8_t* row = marked_.data() + static_cast<size_t>(ty) * static_cast<size_t>(cols_);
        int inRow = 0;
        for (int tx = 0; tx < cols_; ++tx) {
            inRow += row[tx];
            sums_[(static_cast<size_t>(ty) + 1) * stride + static_cast<size_t>(tx) + 1] =
                sums_[static_cast<size_t>(ty) * stride + static_cast<size_t>(tx) + 1] + inRow;
        }
    }
}

// Marked tiles in a block whose corners are both inclusive, from four lookups whatever its size.
// The part above and to the left is subtracted twice, so it is added back once.
int TileAreas::Count(int tx0, int ty0, int tx1, int ty1) const {
    const size_t stride = static_cast<size_t>(cols_) + 1;
    auto at = [&](int tx, int ty) { return sums_[static_cast<size_t>(ty) * stride + static_cast<size_t>(tx)]; };
    return at(tx1 + 1, ty1 + 1) - at(tx0, ty1 + 1) - at(tx1 + 1, ty0) + at(tx0, ty0);
}

void TileAreas::Clip(const PixelRect& r, std::vector<PixelRect>& out) const {
    const int x0 = std::max(r.x, viewport_.x), x1 = std::min(r.x + r.w, viewport_.x + viewport_.w);
    const int y0 = std::max(r.y, viewport_.y), y1 = std::min(r.y + r.h, viewport_.y + viewport_.h);
    if (x1 <= x0 || y1 <= y0 || rects_.empty()) return;
    const int ty0 = (y0 - viewport_.y) / kTile, ty1 = (y1 - 1 - viewport_.y) / kTile;
    const int tx0 = (x0 - viewport_.x) / kTile, tx1 = (x1 - 1 - viewport_.x) / kTile;
    const int marked = Count(tx0, ty0, tx1, ty1);
    if (marked == 0) return;
    // Fully marked: one rect is enough, even where the merged rects would split the area.
    if (marked == (tx1 - tx0 + 1) * (ty1 - ty0 + 1)) {
        out.push_back({x0, y0, x1 - x0, y1 - y0});
        return;
    }
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int k = rowStart_[static_cast<size_t>(ty)]; k < rowStart_[static_cast<size_t>(ty) + 1]; ++k) {
            const int id = rowRects_[static_cast<size_t>(k)];
            // A rect over several of these rows is met once, in its first.
            if (ty != ty0 && firstRow_[static_cast<size_t>(id)] != ty) continue;
            const PixelRect& a = rects_[static_cast<size_t>(id)];
            // Ids in a row go left to right, so the rest start even further right.
            if (a.x >= x1) break;
            const int cx0 = std::max(a.x, x0), cx1 = std::min(a.x + a.w, x1);
            const int cy0 = std::max(a.y, y0), cy1 = std::min(a.y + a.h, y1);
            if (cx0 < cx1 && cy0 < cy1) out.push_back({cx0, cy0, cx1 - cx0, cy1 - cy0});
        }
    }
}

// Answers by whole tiles: a box can touch a marked tile without meeting any box given to Add.
bool TileAreas::Touches(int x0, int y0, int x1, int y1) const {
    x0 = std::max(x0, viewport_.x) - viewport_.x, x1 = std::min(x1, viewport_.x + viewport_.w) - viewport_.x;
    y0 = std::max(y0, viewport_.y) - viewport_.y, y1 = std::min(y1, viewport_.y + viewport_.h) - viewport_.y;
    if (x1 <= x0 || y1 <= y0) return false;
    return !rects_.empty() && Count(x0 / kTile, y0 / kTile, (x1 - 1) / kTile, (y1 - 1) / kTile) > 0;
}

}  // namespace topple
