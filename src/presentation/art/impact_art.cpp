// Impact art, world units: the spark where two gloves meet (an ordinary one
// and a counter's, larger and hotter), the bits that fly off it, the ring
// and the puffs of dust of a fighter going over the edge of its pedestal.
//
// In the fighters' style: a dark ink outline round flat fills, one shade
// tone, nothing fine enough to vanish at phone size. The bit and the puffs
// are drawn pale, to be tinted by their sprites' colours.
#include <cmath>

#include "platform/math.h"
#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

const Color kInk = Hex(0x2a1e34);
constexpr float kLine = 0.03f;

// An irregular comic star: its spikes' lengths jittered in a fixed pattern.
std::vector<Point> JaggedStar(float outer, float inner, int spikes, float turn) {
    std::vector<Point> pts = Star(0.f, 0.f, outer, outer, inner, inner, spikes, turn);
    static const float kJitter[] = {1.0f, 0.78f, 1.12f, 0.86f, 1.04f, 0.72f, 0.95f};
    for (size_t i = 0; i < pts.size(); i += 2) {
        const float k = kJitter[(i / 2) % 7];
        pts[i].x *= k;
        pts[i].y *= k;
    }
    return pts;
}

// A blow landing: a pale gold star round a white core, about 0.7 across.
SpriteArt Spark() {
    Painter p(kLine, kInk);
    const std::vector<Point> star = JaggedStar(0.34f, 0.15f, 9, 90.f);
    p.Poly(star, Hex(0xffd23c));
    p.Flat([&] {
        p.Poly(Scaled(star, 0.72f, 0.72f, {0.f, 0.f}), Hex(0xfff2a0));
        p.Circle(0.f, 0.f, 0.11f, Hex(0xffffff));
    });
    return p.Done(0.75f, 0.75f);
}

// A counter landing: a larger red-orange star behind a gold one, a white
// core, and four long rays across, about 0.9 across.
SpriteArt CounterSpark() {
    Painter p(kLine * 1.2f, Hex(0x7a1a10));
    const std::vector<Point> outer = JaggedStar(0.44f, 0.2f, 12, 90.f);
    p.Poly(outer, Hex(0xe8402a));
    p.Flat([&] {
        p.Poly(Scaled(outer, 0.8f, 0.8f, {0.f, 0.f}), Hex(0xff8a2a));
        for (int i = 0; i < 4; ++i) {
            const float a = (45.f + 90.f * static_cast<float>(i)) * kPi / 180.f;
            p.Capsule(0.08f * std::cos(a), 0.08f * std::sin(a), 0.4f * std::cos(a), 0.4f * std::sin(a), 0.035f,
                      Hex(0xfff2a0));
        }
    });
    const std::vector<Point> inner = JaggedStar(0.24f, 0.12f, 8, 112.f);
    p.Poly(inner, Hex(0xffd23c));
    p.Flat([&] { p.Circle(0.f, 0.f, 0.1f, Hex(0xffffff)); });
    return p.Done(0.95f, 0.95f);
}

// A bit flying off a spark: a small four-pointed glint, drawn white to be
// tinted, a fat stroke so that it reads at its size.
SpriteArt Bit() {
    Painter p(kLine * 0.8f, kInk);
    p.Poly(Star(0.f, 0.f, 0.12f, 0.065f, 0.04f, 0.032f, 4, 0.f), Hex(0xffffff));
    return p.Done(0.28f, 0.18f);
}

// A puff of dust: three overlapping lumps in the pedestal's stone colours,
// a shade along the bottom, about 0.4 across.
SpriteArt Dust() {
    Painter p(kLine * 0.8f, Hex(0x6e6254));
    const Color stone = Hex(0xe4dccf), shade = Hex(0xc9bfb0);
    std::vector<Point> lumps = Smooth({{-0.19f, -0.06f}, {-0.17f, 0.06f}, {-0.08f, 0.12f}, {0.0f, 0.17f},
                                       {0.1f, 0.12f}, {0.18f, 0.07f}, {0.2f, -0.05f}, {0.06f, -0.1f},
                                       {-0.08f, -0.1f}},
                                      5);
    p.Poly(lumps, shade);
    p.Flat([&] {
        p.Poly(Moved(Scaled(lumps, 0.86f, 0.78f, {0.f, 0.f}), 0.f, 0.025f), stone);
        p.Ellipse(-0.05f, 0.09f, 0.05f, 0.03f, Hex(0xffffff, 0.55f));
    });
    return p.Done(0.44f, 0.32f);
}

// The knock of a body going over: a flat ring lying on the pedestal top,
// pale with a dark rim outside and in, about 1.2 across. Each is drawn as
// two half bands (simple polygons), the ink ones a little wider under the
// pale ones, so the rim has no seams.
SpriteArt Ring() {
    Painter p(0.f, kInk);
    auto half = [](float rx, float ry, float inRx, float inRy, float from) {
        std::vector<Point> band = Arc(0.f, 0.f, rx, ry, from, from + 180.f, 20);
        const std::vector<Point> hole = Arc(0.f, 0.f, inRx, inRy, from + 180.f, from, 20);
        band.insert(band.end(), hole.begin(), hole.end());
        return band;
    };
    const float rim = 0.028f;
    for (float from : {0.f, 180.f}) p.Poly(half(0.6f + rim, 0.16f + rim, 0.46f - rim, 0.1f - rim, from), kInk);
    for (float from : {0.f, 180.f}) p.Poly(half(0.6f, 0.16f, 0.46f, 0.1f, from), Hex(0xfff2d0));
    return p.Done(1.3f, 0.4f);
}

}  // namespace

const std::vector<std::string>& ImpactArtNames() {
    static const std::vector<std::string> names = {"impact_spark", "impact_spark_counter", "impact_bit",
                                                   "impact_dust", "impact_ring"};
    return names;
}

void AddImpactArt(ArtLibrary& lib) {
    lib.Add("impact_spark", Spark());
    lib.Add("impact_spark_counter", CounterSpark());
    lib.Add("impact_bit", Bit());
    lib.Add("impact_dust", Dust());
    lib.Add("impact_ring", Ring());
}

}  // namespace topple::art
