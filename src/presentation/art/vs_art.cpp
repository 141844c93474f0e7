// The arena of the two-player match, drawn for the phone held sideways:
// the fighters stand turned a quarter turn, their sky toward the scene's
// -x and their floor toward +x. The picture is composed in the landscape
// view the players see (across: the scene's y; up: the scene's -x) and
// written into scene coordinates, 7.4 x 13 like the story's backdrops, so
// it fills the portrait screen edge to edge.
#include <algorithm>
#include <cmath>

#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

// The landscape view: across from -kHalfAcross to kHalfAcross, up from
// -kHalfUp to kHalfUp. The sky, hills, stands and floor go on to
// kHalfCover either way, so a phone taller than 9:16 (up to 9:21.5) sees
// more of the arena at its ends rather than the screen's edge colour.
constexpr float kHalfAcross = 6.5f, kHalfUp = 3.7f, kHalfCover = 8.9f;
// The sky above the view and the floor below it go on to kHalfReach, as
// the story's backdrops do, so a screen as wide as a tablet's 3:4 (whose
// corners hold the fight buttons) sees more sky and floor, not its edge colour.
constexpr float kHalfReach = 5.4f;
// Where the floor begins, a little below the pedestal tops (the scene's x 1.2).
constexpr float kFloorUp = -2.0f;

// Deterministic jitter, so the crowd is the same every run.
float Jitter(int i, int salt) {
    unsigned h = unsigned(i) * 2246822519u ^ unsigned(salt) * 3266489917u;
    h ^= h >> 15;
    h *= 0x27d4eb2du;
    h ^= h >> 13;
    return float(h & 0xffff) / 65535.f;
}

// Draws in view coordinates (across, up) onto a painter in scene
// coordinates: scene x = -up, scene y = across.
class View {
public:
    explicit View(Painter& p) : p_(p) {}
    static Point At(float across, float up) { return {-up, across}; }

    void Rect(float cx, float cy, float w, float h, float radius, Color c) {
        const Point at = At(cx, cy);
        p_.Rect(at.x, at.y, h, w, radius, c);
    }
    void Ellipse(float cx, float cy, float rx, float ry, Color c) {
        const Point at = At(cx, cy);
        p_.Ellipse(at.x, at.y, ry, rx, c);
    }
    void Circle(float cx, float cy, float r, Color c) { Ellipse(cx, cy, r, r, c); }
    void Capsule(float x1, float y1, float x2, float y2, float half, Color c) {
        const Point a = At(x1, y1), b = At(x2, y2);
        p_.Capsule(a.x, a.y, b.x, b.y, half, c);
    }
    void Poly(const std::vector<Point>& pts, Color c) {
        std::vector<Point> out;
        out.reserve(pts.size());
        for (Point q : pts) out.push_back(At(q.x, q.y));
        p_.Poly(out, c);
    }

private:
    Painter& p_;
};

// Bands across the whole view from `from` (at up0) to `to` (at up1), up0 > up1.
void Bands(View& v, float up0, float up1, Color from, Color to, int n) {
    const float h = (up0 - up1) / n;
    for (int i = 0; i < n; ++i) {
        const float t = n == 1 ? 0.f : float(i) / (n - 1);
        v.Rect(0.f, up0 - h * (i + 0.5f), kHalfCover * 2 + 0.2f, h + 0.02f, 0.f, Mix(from, to, t));
    }
}

void Cloud(View& v, float x, float y, float s, Color c) {
    v.Ellipse(x, y, 0.6f * s, 0.16f * s, c);
    v.Ellipse(x - 0.26f * s, y + 0.08f * s, 0.26f * s, 0.17f * s, c);
    v.Ellipse(x + 0.14f * s, y + 0.15f * s, 0.3f * s, 0.23f * s, c);
}

// A skyline across the view through `heights`, filled down to `base`: the
// heights are evenly spaced over the view's width, and the ones at each end
// repeat, at that spacing, out past the cover's edge.
void Ridge(View& v, const std::vector<float>& heights, float base, Color c) {
    const int n = int(heights.size());
    const float step = (2 * kHalfAcross + 0.6f) / (n - 1);
    const int extra = int(std::ceil((kHalfCover - kHalfAcross) / step));
    // The view's heights with `extra` more at each end, mirrored about the
    // end ones so the hills go on without a step.
    std::vector<float> h;
    for (int i = extra; i > 0; --i) h.push_back(heights[std::min(i, n - 1)]);
    h.insert(h.end(), heights.begin(), heights.end());
    for (int i = 1; i <= extra; ++i) h.push_back(heights[std::max(n - 1 - i, 0)]);
    const float start = -kHalfAcross - 0.3f - extra * step;
    std::vector<Point> pts;
    for (size_t i = 0; i + 1 < h.size(); ++i) {
        const float x0 = start + step * float(i), x1 = x0 + step;
        for (int s = 0; s < 6; ++s) {
            const float t = s / 6.f, e = (1 - std::cos(t * 3.14159265f)) * 0.5f;
            pts.push_back({x0 + (x1 - x0) * t, h[i] + (h[i + 1] - h[i]) * e});
        }
    }
    const float end = start + step * float(h.size() - 1);
    pts.push_back({end, h.back()});
    pts.push_back({end, base});
    pts.push_back({start, base});
    v.Poly(pts, c);
}

// Stands full of round heads and shoulders, some cheering.
void Crowd(View& v, float top, float bottom, Color stand, Color people, int salt) {
    v.Rect(0.f, (top + bottom) * 0.5f, kHalfCover * 2 + 0.2f, top - bottom, 0.f, stand);
    const int rows = 4;
    for (int r = 0; r < rows; ++r) {
        const float y = top - 0.24f - r * (top - bottom - 0.34f) / rows;
        const float size = 0.12f + 0.014f * r;
        const float step = size * 2.3f;
        // Counted from the view's left edge, so the people in the view are
        // the same whatever the cover; those out past it count below 0.
        const float x0 = -kHalfAcross - 0.2f + (r % 2) * step * 0.5f;
        for (int i = -int(std::ceil((kHalfCover - kHalfAcross) / step)); ; ++i) {
            const float x = x0 + step * float(i);
            if (x >= kHalfCover + 0.3f) break;
            const float j = Jitter(i + r * 131, salt);
            const Color c = Tone(people, (j - 0.5f) * 0.24f);
            const float dy = (Jitter(i + r * 53, salt + 1) - 0.5f) * 0.05f;
            v.Ellipse(x, y + dy - size * 1.2f, size * 1.05f, size * 0.8f, c);
            v.Circle(x, y + dy, size * 0.62f, c);
            if (j > 0.8f)
                v.Capsule(x + size * 0.7f, y + dy - size * 0.5f, x + size * 1.0f, y + dy + size * 0.9f, size * 0.22f, c);
        }
    }
}

SpriteArt VersusArena() {
    Painter p(0.f, Hex(0));
    View v(p);
    // Sky, with the sun toward player 2's fighter and clouds across it.
    const float beyond = kHalfReach - kHalfUp + 0.02f;
    v.Rect(0.f, (kHalfUp + kHalfReach) / 2 - 0.01f, kHalfCover * 2 + 0.2f, beyond, 0.f, Hex(0x6fb6ec));
    Bands(v, kHalfUp, 0.f, Hex(0x6fb6ec), Hex(0xd2edf8), 16);
    v.Circle(4.4f, 2.6f, 0.85f, Hex(0xffffff, 0.18f));
    v.Circle(4.4f, 2.6f, 0.56f, Hex(0xfff6d8, 0.5f));
    v.Circle(4.4f, 2.6f, 0.42f, Hex(0xfffbe8));
    Cloud(v, -4.6f, 2.7f, 1.3f, Hex(0xffffff, 0.75f));
    Cloud(v, -1.4f, 3.1f, 0.8f, Hex(0xffffff, 0.55f));
    Cloud(v, 1.9f, 2.2f, 1.0f, Hex(0xffffff, 0.6f));
    Cloud(v, 5.6f, 1.3f, 0.7f, Hex(0xffffff, 0.5f));
    Cloud(v, -5.9f, 1.1f, 0.6f, Hex(0xffffff, 0.45f));
    // Hills far and near.
    Ridge(v, {0.6f, 1.2f, 0.8f, 1.4f, 0.9f, 1.3f, 0.7f, 1.1f, 0.6f, 1.2f, 0.8f}, -0.6f, Hex(0xb4d9d2));
    Ridge(v, {0.3f, 0.0f, 0.5f, 0.1f, 0.4f, -0.1f, 0.5f, 0.2f, 0.3f}, -0.6f, Hex(0x9fcfb4));
    // The stands, the barrier with its pennants, the floor with its ring.
    Crowd(v, 0.05f, -1.7f, Hex(0xc8b7c8), Hex(0xb29fb6), 5);
    v.Rect(0.f, -1.82f, kHalfCover * 2 + 0.2f, 0.34f, 0.f, Hex(0xd88a6a));
    v.Rect(0.f, -1.7f, kHalfCover * 2 + 0.2f, 0.07f, 0.f, Hex(0xe8a486));
    for (int i = -3; i < 16; ++i) v.Rect(-kHalfAcross + 0.5f + i * 1.0f, -1.82f, 0.36f, 0.12f, 0.05f, Hex(0xf2c2a0));
    Bands(v, kFloorUp, -kHalfUp, Hex(0xe9d3a6), Hex(0xdcc092), 5);
    v.Rect(0.f, -(kHalfUp + kHalfReach) / 2 + 0.01f, kHalfCover * 2 + 0.2f, beyond, 0.f, Hex(0xdcc092));
    v.Rect(0.f, kFloorUp - 0.03f, kHalfCover * 2 + 0.2f, 0.06f, 0.f, Hex(0xc9a878));
    v.Ellipse(0.f, -3.1f, 5.2f, 0.62f, Hex(0xf4e2bc, 0.6f));
    v.Ellipse(0.f, -3.1f, 4.9f, 0.52f, Hex(0xe6cd9e));
    return p.Done(kHalfReach * 2, kHalfCover * 2);
}

}  // namespace

void AddVersusArt(ArtLibrary& lib) { lib.Add("vs_stage_bg", VersusArena()); }

}  // namespace topple::art
