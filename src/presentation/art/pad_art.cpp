// The gamepad's focus ring: one corner mark in canvas units, its corner at
// the pivot and its arms along +x and -y (the top-left corner; the others
// are the same mark turned). Gold with the interface's dark outline, so it
// reads on the light buttons and on the dark panels alike.
#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

SpriteArt FocusCorner() {
    const Color ink = Hex(0x2a1e34);
    Painter p(5.f, ink);
    const float arm = 30.f, half = 6.f;
    p.Capsule(0.f, 0.f, arm, 0.f, half, Hex(0xffd23c));
    p.Capsule(0.f, 0.f, 0.f, -arm, half, Hex(0xffd23c));
    p.Flat([&] {
        p.Capsule(0.f, 0.f, arm, 0.f, half, Hex(0xffd23c));
        p.Capsule(0.f, 0.f, 0.f, -arm, half, Hex(0xffd23c));
        p.Capsule(2.f, 2.f, arm - 4.f, 2.f, half * 0.35f, Hex(0xffffff, 0.45f));
    });
    return p.Done(80.f, 80.f);
}

}  // namespace

void AddPadArt(ArtLibrary& lib) { lib.Add("pad_focus_corner", FocusCorner()); }

}  // namespace topple::art
