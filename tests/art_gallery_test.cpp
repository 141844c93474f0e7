// A picture of the nine fighters for looking at the art: written only when
// TOPPLE_ART_GALLERY names a PNG path, e.g.
//   TOPPLE_ART_GALLERY=/tmp/gallery.png topple_tests --gtest_filter='ArtGallery.*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/render/screenshot.h"
#include "presentation/art/art.h"

namespace topple {
namespace {

// Writes a picture of all nine fighters in their rest pose, in front of the
// arena, when TOPPLE_ART_GALLERY names a PNG path (for looking at the art).
TEST(ArtGallery, NineFightersAtRest) {
    const char* path = std::getenv("TOPPLE_ART_GALLERY");
    if (!path) GTEST_SKIP() << "set TOPPLE_ART_GALLERY=/tmp/gallery.png to write the gallery";
    auto translate = [](float x, float y) { return Affine{1, 0, 0, 1, x, y}; };
    auto scale = [](float s) { return Affine{s, 0, 0, s, 0, 0}; };
    auto rotate = [](float deg) {
        float r = deg * 3.14159265f / 180.f;
        return Affine{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    };
    RegisterGameArt();
    DrawList list;
    auto add = [&](const std::string& sprite, Affine xf) {
        DrawItem item;
        item.sprite = sprite;
        item.xf = xf;
        list.items.push_back(item);
    };
    add("stage_bg", scale(kWorldToCanvas));
    for (int k = 0; k < kCharacterCount; ++k) {
        float x = -2.4f + 2.4f * (k % 3), y = 2.8f - 4.0f * (k / 3);
        Affine foot = scale(kWorldToCanvas) * translate(x, y) * scale(1.3f);
        Affine body = foot * translate(kBodyOnFoot.x, kBodyOnFoot.y);
        Affine upper = body * translate(kShoulder.x, kShoulder.y) * rotate(15);
        Affine fore = upper * translate(0, -kUpperArmLength) * rotate(160);
        Affine hand = fore * translate(0, -kForearmLength) * rotate(180) * scale(kHandScale);
        DrawItem ground;  // a plain strip to stand on
        ground.kind = DrawItem::Kind::Rect;
        ground.xf = translate(x * kWorldToCanvas, (y - 0.08f) * kWorldToCanvas);
        ground.w = 190;
        ground.h = 16;
        ground.color = Color{0.55f, 0.48f, 0.42f, 1};
        list.items.push_back(ground);
        add(FighterSpriteName(FighterPart::Foot, k), foot);
        add(FighterSpriteName(FighterPart::Body, k), body);
        add(FighterSpriteName(FighterPart::Zyouwan, k), upper);
        add(FighterSpriteName(FighterPart::Zenwan, k), fore);
        add(FighterSpriteName(FighterPart::Hand, k), hand);
    }
    std::string error;
    ASSERT_TRUE(WritePng(path, list, kScreenshotWidth * 2, kScreenshotHeight * 2, &error)) << error;
}

}  // namespace
}  // namespace topple
