// The game's vector art: every sprite the scenes use exists, every shape can
// be drawn, the fighter sprites fit the rig they are attached to, and the nine
// fighters are told apart by colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "presentation/art/art.h"

namespace topple {
namespace {

bool Finite(float v) { return std::isfinite(v); }

float Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool ProperlyCross(Point a, Point b, Point c, Point d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

float PolygonArea(const std::vector<Point>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

float SegmentDistance(Point q, Point a, Point b) {
    float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len2, 0.f, 1.f) : 0.f;
    return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

// Whether `q` lies in the shape grown by `grow` (its outline when grow is the
// outline width): the same geometry the renderer draws.
bool Inside(const Shape& s, Point q, float grow) {
    switch (s.kind) {
    case Shape::Kind::Ellipse: {
        float u = (q.x - s.cx) / (s.rx + grow), v = (q.y - s.cy) / (s.ry + grow);
        return u * u + v * v <= 1;
    }
    case Shape::Kind::RoundRect: {
        float dx = std::max(std::fabs(q.x - s.cx) - (s.rx - s.radius), 0.f);
        float dy = std::max(std::fabs(q.y - s.cy) - (s.ry - s.radius), 0.f);
        return std::hypot(dx, dy) <= s.radius + grow;
    }
    case Shape::Kind::Capsule:
        return SegmentDistance(q, {s.cx, s.cy}, {s.x2, s.y2}) <= s.radius + grow;
    case Shape::Kind::Polygon: {
        int winding = 0;
        const auto& p = s.points;
        for (size_t i = 0; i < p.size(); ++i) {
            Point a = p[i], b = p[(i + 1) % p.size()];
            if (grow > 0 && SegmentDistance(q, a, b) <= grow) return true;
            if (a.y <= q.y && b.y > q.y && Cross(a, b, q) > 0) ++winding;
            if (a.y > q.y && b.y <= q.y && Cross(a, b, q) < 0) --winding;
        }
        return winding != 0;
    }
    }
    return false;
}

// The colour a player sees at `q`: the topmost opaque fill or outline there.
// Translucent glows and shadows are skipped. False if nothing opaque is there.
bool SeenColour(const SpriteArt& art, Point q, Color& out) {
    for (auto it = art.shapes.rbegin(); it != art.shapes.rend(); ++it) {
        if (it->fill.a >= 0.99f && Inside(*it, q, 0)) {
            out = it->fill;
            return true;
        }
        if (it->outline > 0 && it->outlineColor.a >= 0.99f && Inside(*it, q, it->outline)) {
            out = it->outlineColor;
            return true;
        }
    }
    return false;
}

struct Bounds {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = -minX, maxY = -minX;
    void Add(float x, float y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// Bounds of the opaque shapes including their outlines.
Bounds OpaqueBounds(const SpriteArt& art) {
    Bounds b;
    for (const Shape& s : art.shapes) {
        if (s.fill.a < 0.99f) continue;
        float o = s.outline;
        switch (s.kind) {
        case Shape::Kind::Ellipse:
        case Shape::Kind::RoundRect:
            b.Add(s.cx - s.rx - o, s.cy - s.ry - o);
            b.Add(s.cx + s.rx + o, s.cy + s.ry + o);
            break;
        case Shape::Kind::Capsule:
            for (Point p : {Point{s.cx, s.cy}, Point{s.x2, s.y2}}) {
                b.Add(p.x - s.radius - o, p.y - s.radius - o);
                b.Add(p.x + s.radius + o, p.y + s.radius + o);
            }
            break;
        case Shape::Kind::Polygon:
            for (Point p : s.points) {
                b.Add(p.x - o, p.y - o);
                b.Add(p.x + o, p.y + o);
            }
            break;
        }
    }
    return b;
}

float Lightness(Color c) {  // CIE L*, 0..100
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    float y = 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    return y > 0.008856f ? 116.f * std::cbrt(y) - 16.f : 903.3f * y;
}

float Distance(Color a, Color b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

class ArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameArt(); }
    static const SpriteArt& Sprite(const std::string& name) {
        const SpriteArt* art = ArtLibrary::Get().Find(name);
        if (!art) throw std::runtime_error("missing sprite " + name);
        return *art;
    }
};

TEST_F(ArtTest, EverySpriteTheScenesUseExists) {
    std::vector<std::string> wanted = {"pedestal",   "stage_bg",   "stage_bg_extra", "btn_attack",
                                       "btn_dodge",  "btn_pause",  "btn_plain",      "btn_small",
                                       "win_icon",   "win_icon_empty", "banner",     "panel",
                                       "panel_small", "timer_bg",  "counter_burst",  "portrait_frame"};
    for (int k = 0; k < kCharacterCount; ++k)
        for (const char* part : {"foot", "body", "zyouwan", "zenwan", "hand"}) wanted.push_back(part + std::to_string(k));
    // The hands dress their rigs from these.
    const FighterSpriteSet& hands = StandardFighterSprites();
    for (const auto* set : {&hands.footImg, &hands.bodyImg, &hands.zyouwanImg, &hands.zenwanImg, &hands.handImg})
        wanted.insert(wanted.end(), set->begin(), set->end());
    const auto& listed = GameArtNames();
    for (const std::string& name : wanted) {
        EXPECT_NE(ArtLibrary::Get().Find(name), nullptr) << name;
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " not in GameArtNames";
    }
    for (const std::string& name : listed) EXPECT_NE(ArtLibrary::Get().Find(name), nullptr) << name;
}

// Every shape must be drawable: finite numbers, real size, colours in range,
// and polygons simple (the renderer's ear clipping needs that).
TEST_F(ArtTest, EveryShapeIsWellFormed) {
    auto colourOk = [](Color c) {
        return c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a > 0 && c.a <= 1;
    };
    for (const std::string& name : GameArtNames()) {
        const SpriteArt& art = Sprite(name);
        ASSERT_FALSE(art.shapes.empty()) << name;
        EXPECT_TRUE(art.width > 0 && art.height > 0) << name;
        for (size_t i = 0; i < art.shapes.size(); ++i) {
            const Shape& s = art.shapes[i];
            std::string where = name + " shape " + std::to_string(i);
            EXPECT_TRUE(colourOk(s.fill)) << where;
            EXPECT_TRUE(Finite(s.outline) && s.outline >= 0) << where;
            if (s.outline > 0) {
                EXPECT_TRUE(colourOk(s.outlineColor)) << where;
            }
            for (float v : {s.cx, s.cy, s.rx, s.ry, s.radius, s.x2, s.y2}) EXPECT_TRUE(Finite(v)) << where;
            switch (s.kind) {
            case Shape::Kind::Ellipse:
                EXPECT_TRUE(s.rx > 0 && s.ry > 0) << where;
                break;
            case Shape::Kind::RoundRect:
                EXPECT_TRUE(s.rx > 0 && s.ry > 0) << where;
                EXPECT_TRUE(s.radius >= 0 && s.radius <= std::min(s.rx, s.ry) + 1e-5f) << where;
                break;
            case Shape::Kind::Capsule:
                EXPECT_GT(s.radius, 0) << where;
                break;
            case Shape::Kind::Polygon: {
                const auto& p = s.points;
                ASSERT_GE(p.size(), 3u) << where;
                for (Point q : p) EXPECT_TRUE(Finite(q.x) && Finite(q.y)) << where;
                Bounds b;
                for (Point q : p) b.Add(q.x, q.y);
                float size = std::max(b.maxX - b.minX, b.maxY - b.minY);
                EXPECT_GT(std::fabs(PolygonArea(p)), size * size * 1e-3f) << where << " is degenerate";
                for (size_t a = 0; a < p.size(); ++a)
                    for (size_t c = a + 2; c < p.size(); ++c) {
                        if (a == 0 && c == p.size() - 1) continue;
                        EXPECT_FALSE(ProperlyCross(p[a], p[(a + 1) % p.size()], p[c], p[(c + 1) % p.size()]))
                            << where << " crosses itself at edges " << a << " and " << c;
                    }
                break;
            }
            }
        }
    }
}

// Each rig sprite hangs from its pivot the way the rig attaches it: the arm
// segments run from their joint down to the next one, the glove from the
// wrist down over the hand's hit box, the legs up from the pedestal top, the
// body up from the hip with a shoulder where the arm is pinned.
TEST_F(ArtTest, RigSpritesHangFromTheirPivots) {
    struct Expect {
        FighterPart part;
        float top, topTol;        // highest opaque point and tolerance
        float bottom, bottomTol;  // lowest opaque point and tolerance
        float minWidth, maxWidth;
    };
    const Expect table[] = {
        // Arm segments: capsules of about the segment's width whose round caps
        // reach a radius past each joint.
        {FighterPart::Zyouwan, 0.f, 0.25f, -kUpperArmLength, 0.25f, 0.15f, 0.45f},
        {FighterPart::Zenwan, 0.f, 0.2f, -kForearmLength, 0.2f, 0.15f, 0.4f},
        // The glove in hand units (twice world size): about kGloveWidth x
        // kGloveLength below the wrist.
        {FighterPart::Hand, 0.f, 0.12f, -0.72f, 0.25f, 0.5f, 0.95f},
        // Legs stand on y = 0 and reach up under the hip.
        {FighterPart::Foot, 0.f, 0.04f, 0.f, 0.f, 0.65f, 1.0f},
        // Torso and head from the hip up.
        {FighterPart::Body, 0.f, 0.f, -0.02f, 0.15f, 0.65f, 1.3f},
    };
    for (int k = 0; k < kCharacterCount; ++k) {
        for (const Expect& e : table) {
            std::string name = FighterSpriteName(e.part, k);
            Bounds b = OpaqueBounds(Sprite(name));
            float width = b.maxX - b.minX;
            EXPECT_TRUE(width >= e.minWidth && width <= e.maxWidth) << name << " width " << width;
            EXPECT_LT(std::fabs((b.minX + b.maxX) * 0.5f), 0.25f * width + 0.05f) << name << " is off-centre";
            if (e.part == FighterPart::Foot) {
                EXPECT_NEAR(b.minY, 0.f, e.topTol) << name << " does not stand on its pivot";
                EXPECT_TRUE(b.maxY > kBodyOnFoot.y && b.maxY < 0.55f) << name << " top " << b.maxY;
            } else if (e.part == FighterPart::Body) {
                EXPECT_NEAR(b.minY, e.bottom, e.bottomTol) << name << " does not rise from the hip";
                EXPECT_TRUE(b.maxY > 1.6f && b.maxY < 2.2f) << name << " head top " << b.maxY;
            } else {
                EXPECT_NEAR(b.maxY, e.top, e.topTol) << name << " does not start at its joint";
                EXPECT_NEAR(b.minY, e.bottom, e.bottomTol) << name << " does not reach the next joint";
                EXPECT_GE(b.maxY, -0.01f) << name << " leaves a gap at its joint";
            }
        }
        // The joints themselves are covered, so a bent arm shows no gap.
        Color c;
        EXPECT_TRUE(SeenColour(Sprite(FighterSpriteName(FighterPart::Zyouwan, k)), {0.f, -kUpperArmLength}, c)) << k;
        EXPECT_TRUE(SeenColour(Sprite(FighterSpriteName(FighterPart::Zenwan, k)), {0.f, 0.f}, c)) << k;
        EXPECT_TRUE(SeenColour(Sprite(FighterSpriteName(FighterPart::Zenwan, k)), {0.f, -kForearmLength}, c)) << k;
        EXPECT_TRUE(SeenColour(Sprite(FighterSpriteName(FighterPart::Hand, k)), {0.f, -kGloveLength / 2}, c)) << k;
        EXPECT_TRUE(SeenColour(Sprite(FighterSpriteName(FighterPart::Body, k)), kShoulder, c))
            << k << " has no shoulder";
        EXPECT_TRUE(SeenColour(Sprite(FighterSpriteName(FighterPart::Body, k)), {0.f, 0.02f}, c)) << k << " has no hip";
    }
}

// Fighters are told apart at a glance: their signature colours differ in
// lightness or clearly in hue, and the signature colour really is what the
// player sees most of on the body sprite.
TEST_F(ArtTest, FightersAreToldApartByColour) {
    for (int a = 0; a < kCharacterCount; ++a)
        for (int b = a + 1; b < kCharacterCount; ++b) {
            Color ca = FighterColors(a).main, cb = FighterColors(b).main;
            float dl = std::fabs(Lightness(ca) - Lightness(cb)), d = Distance(ca, cb);
            EXPECT_GT(d, 0.25f) << a << " vs " << b;
            EXPECT_TRUE(dl >= 10.f || d >= 0.4f) << a << " vs " << b << ": lightness " << dl << ", distance " << d;
        }
    for (int k = 0; k < kCharacterCount; ++k) {
        const SpriteArt& body = Sprite(FighterSpriteName(FighterPart::Body, k));
        Bounds b = OpaqueBounds(body);
        std::map<int, int> seen;  // colour key -> samples
        int total = 0, main = 0;
        for (float y = b.minY; y < b.maxY; y += 0.02f)
            for (float x = b.minX; x < b.maxX; x += 0.02f) {
                Color c;
                if (!SeenColour(body, {x, y}, c)) continue;
                ++total;
                if (Distance(c, FighterColors(k).main) < 0.02f) ++main;
            }
        ASSERT_GT(total, 0);
        EXPECT_GT(float(main) / total, 0.2f) << "body" << k << " shows its signature colour on only "
                                             << 100.f * main / total << "%";
    }
}

}  // namespace
}  // namespace topple
