// Draws the web app's install icons from the game's own vector art:
//
//   topple_icon OUT_DIR
//
// writes OUT_DIR/icon-192.png, icon-512.png (rounded corners, for launchers
// that show the picture as it is) and icon-maskable-512.png (full bleed, the
// fighter's glove inside the central circle of 80 % that every mask keeps).
// The picture: the title's sky with its sun and rays, and a glove mid-punch.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/render/screenshot.h"
#include "platform/screen.h"
#include "presentation/art/art.h"

namespace topple {
namespace {

// The icon is laid out on a square of kSide units, origin at its centre, y up.
constexpr float kSide = 1000.f;

struct Layer {
    const char* sprite;
    float x, y;      // where the sprite's pivot goes, icon units
    float scale;     // icon units per sprite unit
    float degrees;   // counter-clockwise
    bool content;    // shrinks into the safe zone on a maskable icon
};

// Back to front. The backdrop is the title's arena zoomed on its sky and
// sun; the glove (character 0's, hanging from its wrist along -y in its own
// units) is turned to punch up and to the right.
const Layer kLayers[] = {
    {"stage_bg", -250.f, -780.f, 230.f, 0.f, false},
    {"title_rays", 0.f, 0.f, 120.f, 0.f, false},
    {"hand0", -230.f, -240.f, 800.f, 135.f, true},
};

Affine Place(const Layer& l, float unit, float contentScale) {
    const float k = l.content ? contentScale : 1.f;
    const float s = l.scale * k * unit, r = l.degrees * 3.14159265f / 180.f;
    return {std::cos(r) * s, std::sin(r) * s, -std::sin(r) * s, std::cos(r) * s, l.x * k * unit, l.y * k * unit};
}

// Renders the icon at `size` x `size` pixels into `rgba`. The game's
// renderer fits its portrait canvas to the output, so the picture is drawn
// on a 3:4 output and its middle square kept.
bool Render(int size, float contentScale, std::vector<unsigned char>& rgba, std::string& error) {
    const int h = static_cast<int>(std::ceil(size * 4.0 / 3.0));
    const ScreenFit fit = ScreenFit::For(size, h);
    const float unit = size / fit.scale / kSide;  // canvas units per icon unit
    DrawList list;
    list.clear = {0.486f, 0.749f, 0.933f, 1};
    for (const Layer& l : kLayers) {
        DrawItem item;
        item.kind = DrawItem::Kind::Sprite;
        item.sprite = l.sprite;
        item.xf = Place(l, unit, contentScale);
        list.items.push_back(item);
    }
    std::vector<unsigned char> tall;
    if (!RenderToRgba(list, size, h, tall, &error)) return false;
    // The canvas centre is the icon's centre.
    float cx = 0, cy = 0;
    fit.CanvasToPixel(0, 0, cx, cy);
    const int top = std::clamp(static_cast<int>(std::lround(cy - size / 2.f)), 0, h - size);
    rgba.assign(tall.begin() + static_cast<long>(top) * size * 4,
                tall.begin() + static_cast<long>(top + size) * size * 4);
    return true;
}

// Makes the corners transparent outside a rounded square whose corner radius
// is `radius` of the side, with a one-pixel soft edge.
void RoundCorners(std::vector<unsigned char>& rgba, int size, float radius) {
    const float r = radius * size, inner = size / 2.f - r;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = std::max(std::abs(x + 0.5f - size / 2.f) - inner, 0.f);
            const float dy = std::max(std::abs(y + 0.5f - size / 2.f) - inner, 0.f);
            const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
            unsigned char& a = rgba[(static_cast<size_t>(y) * size + x) * 4 + 3];
            a = static_cast<unsigned char>(std::lround(a * cover));
        }
    }
}

void Collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool WriteIcon(const std::string& path, int size, bool maskable, std::string& error) {
    std::vector<unsigned char> rgba;
    // A maskable icon's content stays inside the circle of 40 % radius.
    if (!Render(size, maskable ? 0.78f : 1.f, rgba, error)) return false;
    if (!maskable) RoundCorners(rgba, size, 0.18f);
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(Collect, &png, size, size, 4, rgba.data(), size * 4) || png.empty()) {
        error = "PNG encoding failed";
        return false;
    }
    return WriteWholeFile(path, png.data(), png.size(), &error);
}

}  // namespace
}  // namespace topple

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: topple_icon OUT_DIR\n");
        return 2;
    }
    topple::RegisterGameArt();
    const std::string dir = argv[1];
    struct Icon {
        const char* file;
        int size;
        bool maskable;
    };
    for (const Icon& icon : {Icon{"icon-192.png", 192, false}, Icon{"icon-512.png", 512, false},
                             Icon{"icon-maskable-512.png", 512, true}}) {
        std::string error;
        if (!topple::WriteIcon(dir + "/" + icon.file, icon.size, icon.maskable, error)) {
            std::fprintf(stderr, "topple_icon: %s: %s\n", icon.file, error.c_str());
            return 1;
        }
    }
    return 0;
}
