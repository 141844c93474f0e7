// The settings' art, in canvas units with the pivot at the centre: the
// title's round button with a gear on it, the panel for each count of rows,
// its rows (the plates of the controls panel's), a row's on/off switch and the mark of a row that opens another panel.
// Same style as the title: dark outline, flat faces, a darker lip below,
// one soft highlight.
#include <cmath>
#include <string>

#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

const Color kInk = Hex(0x2a1e34);
constexpr float kLine = 6.f;
constexpr float kDeg = 3.14159265f / 180.f;

Point Polar(float r, float deg) { return {r * std::cos(deg * kDeg), r * std::sin(deg * kDeg)}; }

SpriteArt GearButton() {
    Painter p(kLine, kInk);
    const float d = 96.f;
    const float r = d * 0.5f - kLine;
    const Color face = Hex(0x2f9ad0);
    p.Circle(0.f, -2.f, r, Hex(0x1f6f9a));
    p.Flat([&] {
        p.Circle(0.f, 2.f, r * 0.9f, face);
        p.Ellipse(0.f, r * 0.42f, r * 0.6f, r * 0.28f, Hex(0xffffff, 0.2f));
    });
    // A gear of eight teeth with a hole in the middle.
    std::vector<Point> gear;
    const float root = 15.f, tip = 22.f;
    for (int i = 0; i < 8; ++i) {
        const float a = 22.5f + 45.f * static_cast<float>(i);
        gear.push_back(Polar(root, a - 14.f));
        gear.push_back(Polar(tip, a - 9.f));
        gear.push_back(Polar(tip, a + 9.f));
        gear.push_back(Polar(root, a + 14.f));
    }
    Painter icon(3.f, kInk);
    icon.Poly(Moved(gear, 0.f, 2.f), Hex(0xffffff));
    icon.Circle(0.f, 2.f, 7.f, face);
    for (Shape& s : icon.shapes) p.shapes.push_back(s);
    return p.Done(d, d);
}

// A switch: a green track with its knob on the right when on, a grey one
// with its knob on the left when off; the row writes "On" or "Off" in the
// track's free end.
SpriteArt Switch(bool on) {
    Painter p(5.f, kInk);
    const float w = 150.f, h = 64.f, r = (h - 10.f) * 0.5f;
    p.Rect(0.f, -2.f, w - 10.f, h - 10.f, r, on ? Hex(0x1c7a48) : Hex(0x55556a));
    p.Flat([&] { p.Rect(0.f, 2.f, w - 16.f, h - 20.f, r - 5.f, on ? Hex(0x2fae6a) : Hex(0x8a8aa0)); });
    const float knobX = (w - 10.f) * 0.5f - r;
    p.Circle(on ? knobX : -knobX, 0.f, r - 3.f, Hex(0xe8e4f0));
    p.Flat([&] { p.Ellipse(on ? knobX : -knobX, r * 0.3f, r * 0.45f, r * 0.2f, Hex(0xffffff, 0.6f)); });
    return p.Done(w, h);
}

// The mark of a row that opens another panel: a bold ">".
SpriteArt Chevron() {
    Painter p(0.f, kInk);
    p.Poly({{-12.f, 20.f}, {-1.f, 20.f}, {15.f, 0.f}, {-1.f, -20.f}, {-12.f, -20.f}, {4.f, 0.f}}, Hex(0x3a4176));
    return p.Done(40.f, 48.f);
}

std::string PanelName(int rows) { return "settings_panel" + std::to_string(rows); }

}  // namespace

const std::vector<std::string>& SettingsArtNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = {"settings_btn",        "settings_row",       "settings_subrow",
                                        "settings_switch_on",  "settings_switch_off", "settings_chevron"};
        for (int n = kSettingsLeastRows; n <= kSettingsMostRows; ++n) out.push_back(PanelName(n));
        return out;
    }();
    return names;
}

void AddSettingsArt(ArtLibrary& lib) {
    lib.Add("settings_btn", GearButton());
    lib.Add("settings_row", RowPlateArt(kSettingsRowWidth, false));
    lib.Add("settings_subrow", RowPlateArt(kSettingsSubRowWidth, false));
    lib.Add("settings_switch_on", Switch(true));
    lib.Add("settings_switch_off", Switch(false));
    lib.Add("settings_chevron", Chevron());
    for (int n = kSettingsLeastRows; n <= kSettingsMostRows; ++n)
        lib.Add(PanelName(n), PanelArt(kSettingsPanelWidth, SettingsPanelHeight(n), kSettingsHeader));
}

}  // namespace topple::art
