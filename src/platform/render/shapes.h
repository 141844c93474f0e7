// Vector art: every sprite of the game is a list of flat shapes described in
// code, drawn by the renderer. There are no bitmap assets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"

namespace topple {

struct Point {
    float x = 0, y = 0;
};

struct Shape {
    enum class Kind { Polygon, Ellipse, RoundRect, Capsule };
    Kind kind = Kind::Polygon;
    Color fill;
    // Polygon: simple polygon (convex or concave, not self-intersecting),
    // counter-clockwise or clockwise.
    std::vector<Point> points;
    // Ellipse: centre (cx, cy), radii (rx, ry).
    // RoundRect: centre (cx, cy), size (rx*2, ry*2), corner radius `radius`.
    // Capsule: from (cx, cy) to (x2, y2) with half-width `radius`.
    float cx = 0, cy = 0, rx = 0, ry = 0, radius = 0, x2 = 0, y2 = 0;
    // Optional outline drawn outside the fill, `outline` canvas units wide
    // at scale 1 of the sprite's local space.
    float outline = 0;
    Color outlineColor{0, 0, 0, 1};
};

// A sprite: shapes in the sprite's local units, pivot at (0, 0), drawn in
// order. `size` is the sprite's natural size (used by UI images that take
// the sprite's own size).
struct SpriteArt {
    std::vector<Shape> shapes;
    float width = 1, height = 1;
};

class ArtLibrary {
public:
    static ArtLibrary& Get();
    void Add(const std::string& name, SpriteArt art) { sprites_[name] = std::move(art); }
    const SpriteArt* Find(const std::string& name) const {
        auto it = sprites_.find(name);
        return it == sprites_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, SpriteArt>& All() const { return sprites_; }

private:
    std::map<std::string, SpriteArt> sprites_;
};

}  // namespace topple
