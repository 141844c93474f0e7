// The controls panel's art, in canvas units with the pivot at the centre:
// the title's round button with a gamepad on it, the panel, and the plate
// of one binding row. Same style as the title: dark outline, flat faces, a darker
// lip below, one soft highlight.
#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

const Color kInk = Hex(0x2a1e34);
constexpr float kLine = 6.f;

SpriteArt ControlsButton() {
    Painter p(kLine, kInk);
    const float d = 96.f;
    const float r = d * 0.5f - kLine;
    p.Circle(0.f, -2.f, r, Hex(0x1f6f9a));
    p.Flat([&] {
        p.Circle(0.f, 2.f, r * 0.9f, Hex(0x2f9ad0));
        p.Ellipse(0.f, r * 0.42f, r * 0.6f, r * 0.28f, Hex(0xffffff, 0.2f));
    });
    // A pad: body with two grips, a cross on the left, two buttons on the right.
    Painter icon(3.f, kInk);
    icon.Capsule(-14.f, 0.f, 14.f, 0.f, 13.f, Hex(0xffffff));
    icon.Capsule(-16.f, -2.f, -22.f, -12.f, 8.f, Hex(0xffffff));
    icon.Capsule(16.f, -2.f, 22.f, -12.f, 8.f, Hex(0xffffff));
    for (Shape& s : icon.shapes) p.shapes.push_back(s);
    p.Flat([&] {
        p.Rect(-14.f, 1.f, 12.f, 4.f, 1.f, kInk);
        p.Rect(-14.f, 1.f, 4.f, 12.f, 1.f, kInk);
        p.Circle(11.f, 5.f, 3.2f, Hex(0xe2323c));
        p.Circle(17.f, -2.f, 3.2f, Hex(0x2fae6a));
    });
    return p.Done(d, d);
}

}  // namespace

SpriteArt RowPlateArt(float w, bool waiting) {
    Painter p(5.f, kInk);
    const float h = 100.f;
    p.Rect(0.f, -3.f, w - 10.f, h - 10.f, 26.f, waiting ? Hex(0xc88a10) : Hex(0xb8b0cc));
    p.Flat([&] { p.Rect(0.f, 2.f, w - 16.f, h - 22.f, 22.f, waiting ? Hex(0xffd25a) : Hex(0xf4f0fa)); });
    return p.Done(w, h);
}

const std::vector<std::string>& ControlsArtNames() {
    static const std::vector<std::string> names = {"controls_btn", "controls_panel", "controls_row",
                                                   "controls_row_waiting"};
    return names;
}

void AddControlsArt(ArtLibrary& lib) {
    lib.Add("controls_btn", ControlsButton());
    // The look of the game's other panels, tall enough for five rows.
    lib.Add("controls_panel", PanelArt(640.f, 1000.f, 110.f));
    // One action's row: a plate the whole width of the panel.
    lib.Add("controls_row", RowPlateArt(580.f, false));
    lib.Add("controls_row_waiting", RowPlateArt(580.f, true));
}

}  // namespace topple::art
