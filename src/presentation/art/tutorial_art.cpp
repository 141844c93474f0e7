// The tutorial's own pictures, in canvas units with the pivot at the
// centre: the instruction board at the top of the screen, the tap hint
// that points down at its button, and the chips of the lesson overview.
#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

const Color kInk = Hex(0x2a1e34);

// A dark, slightly see-through board with a gold rim and a band for the
// heading: white text reads on it over the bright stage.
SpriteArt TutoPanel() {
    const float w = 680.f, h = 300.f;
    Painter p(6.f, Hex(0xffd23c));
    p.Rect(0.f, 0.f, w - 12.f, h - 12.f, 34.f, Hex(0x1e2244, 0.92f));
    p.Flat([&] {
        p.Rect(0.f, h * 0.5f - 62.f, w - 52.f, 76.f, 24.f, Hex(0x3a4176));
        p.Rect(0.f, h * 0.5f - 38.f, w - 120.f, 12.f, 6.f, Hex(0xffffff, 0.14f));
        for (float x : {-w * 0.5f + 30.f, w * 0.5f - 30.f}) p.Circle(x, h * 0.5f - 62.f, 6.f, Hex(0xffd23c));
    });
    return p.Done(w, h);
}

// A bright speech bubble whose tail points down at the button below it.
SpriteArt TapHint() {
    const float w = 250.f, h = 76.f, tail = 26.f;
    Painter p(5.f, kInk);
    p.Poly({{-22.f, -h * 0.5f + 6.f}, {22.f, -h * 0.5f + 6.f}, {0.f, -h * 0.5f - tail}}, Hex(0xffd23c));
    p.Rect(0.f, 0.f, w - 10.f, h - 10.f, 26.f, Hex(0xffd23c));
    p.Flat([&] {
        p.Poly({{-16.f, -h * 0.5f + 10.f}, {16.f, -h * 0.5f + 10.f}, {0.f, -h * 0.5f - tail + 8.f}}, Hex(0xffd23c));
        p.Rect(0.f, h * 0.2f, w - 50.f, 10.f, 5.f, Hex(0xffffff, 0.45f));
    });
    return p.Done(w, h + tail * 2);
}

// One lesson of the overview: a rounded tab.
SpriteArt LessonChip() {
    Painter p(5.f, kInk);
    const float w = 196.f, h = 70.f;
    p.Rect(0.f, -2.f, w - 10.f, h - 10.f, 24.f, Hex(0xc23a1a));
    p.Flat([&] {
        p.Rect(0.f, 2.f, w - 16.f, h - 20.f, 20.f, Hex(0xf07a2a));
        p.Rect(0.f, h * 0.18f, w - 60.f, 8.f, 4.f, Hex(0xffffff, 0.25f));
    });
    return p.Done(w, h);
}

}  // namespace

void AddTutorialArt(ArtLibrary& lib) {
    lib.Add("tuto_panel", TutoPanel());
    lib.Add("tap_hint", TapHint());
    lib.Add("lesson_chip", LessonChip());
}

}  // namespace topple::art
