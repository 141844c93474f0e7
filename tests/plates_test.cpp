// Texts on plates, as a player reads them on the drawn screen: the free-coin
// wait on the title reads on its plate whatever part of the sky is behind
// it on the screen's shape, and the result screen's score and coin plates
// show nothing of what falls or stands behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene_world.h"
#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/render/screenshot.h"
#include "platform/screen.h"
#include "presentation/art/art.h"

namespace topple::testing {
namespace {

struct Shape {
    const char* name;
    int w, h;
};
// The shapes put different parts of the title's sky behind its top bar.
const Shape kShapes[] = {{"9:16", 720, 1280}, {"9:19.5", 780, 1690}, {"3:4", 768, 1024}, {"9:16 at 450 x 800", 450, 800}};

struct Rgb {
    double r = 0, g = 0, b = 0;
};

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    Rgb At(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
    }
    bool Same(const Picture& o, int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return std::equal(&rgba[i], &rgba[i] + 3, &o.rgba[i]);
    }
};

void LoadArtAndFonts() {
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
}

// The game's screen becomes w x h pixels, as on a phone of that size.
void UseScreen(Engine& e, int w, int h) {
    const ScreenFit fit = ScreenFit::For(w, h);
    e.SetScreen(fit.screenW, fit.screenH, SafeAreaFor(fit, ScreenInsets{}));
    e.Step();
}

Picture Draw(const Engine& e, int w, int h) {
    Picture p;
    p.w = w;
    p.h = h;
    std::string error;
    EXPECT_TRUE(RenderToRgba(e.BuildDrawList(), w, h, p.rgba, &error)) << error;
    return p;
}

// An object's laid-out box in the picture's pixels, shrunk by `insetX` and
// `insetY` canvas units at each side.
struct PixelBox {
    int x0, y0, x1, y1;  // x1, y1 past the end
};
PixelBox BoxOf(const GameObject& o, int w, int h, float insetX = 0, float insetY = 0) {
    CanvasRect r = o.CanvasBox();
    r.left += insetX;
    r.bottom += insetY;
    r.width -= 2 * insetX;
    r.height -= 2 * insetY;
    float px, py, pw, ph;
    ScreenFit::For(w, h).CanvasToPixelBox(r, px, py, pw, ph);
    return {static_cast<int>(std::ceil(px)), static_cast<int>(std::ceil(py)), static_cast<int>(std::floor(px + pw)),
            static_cast<int>(std::floor(py + ph))};
}

// WCAG 2 relative luminance and contrast ratio.
double Luminance(Rgb c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
double Distance(Rgb a, Rgb b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

TEST(ReadablePlates, TheFreeCoinWaitReadsOnItsPlateOnEveryScreenShape) {
    LoadArtAndFonts();
    for (const char* language : {"en", "ja"})
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::string(language) + ", " + shape.name);
            SceneWorld w({RegisterTitleScene}, false, {.language = language});
            w.Open("Title");
            Shared().GetCoinManager.keikaTime = 170;
            UseScreen(*w.engine, shape.w, shape.h);
            GameObject& wait = w.Obj("GetCoinText");
            ASSERT_EQ(wait.text->text, "2:50");
            const Picture with = Draw(*w.engine, shape.w, shape.h);
            // The same frame without the text: what differs is the text.
            wait.text->text.clear();
            const Picture without = Draw(*w.engine, shape.w, shape.h);
            wait.text->text = "2:50";

            const PixelBox box = BoxOf(wait, shape.w, shape.h);
            int x0 = box.x1, y0 = box.y1, x1 = box.x0, y1 = box.y0;
            double most = 0;
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x)
                    if (!with.Same(without, x, y)) {
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
                        most = std::max(most, Distance(with.At(x, y), without.At(x, y)));
                    }
            ASSERT_LT(x0, x1) << "the time is drawn";
            // The glyphs' cores (their edges blend into what is behind) and
            // what they are read against: every other pixel around them.
            Rgb text, plate;
            int cores = 0, behind = 0;
            for (int y = y0 - 2; y < y1 + 2; ++y)
                for (int x = x0 - 2; x < x1 + 2; ++x) {
                    const Rgb c = with.At(x, y);
                    if (with.Same(without, x, y)) {
                        plate.r += c.r, plate.g += c.g, plate.b += c.b;
                        ++behind;
                    } else if (Distance(c, without.At(x, y)) >= 0.9 * most) {
                        text.r += c.r, text.g += c.g, text.b += c.b;
                        ++cores;
                    }
                }
            ASSERT_GT(cores, 0);
            ASSERT_GT(behind, 0);
            text = {text.r / cores, text.g / cores, text.b / cores};
            plate = {plate.r / behind, plate.g / behind, plate.b / behind};
            EXPECT_GE(Contrast(text, plate), 4.5) << "text and what it is read against";
            // One colour behind the whole line: no cloud, sun or sky edge shows.
            int uneven = 0;
            for (int y = y0 - 2; y < y1 + 2; ++y)
                for (int x = x0 - 2; x < x1 + 2; ++x)
                    if (with.Same(without, x, y) && Distance(with.At(x, y), plate) > 0.02) ++uneven;
            EXPECT_EQ(uneven, 0) << "pixels behind the time that are not the plate's";
        }
}

TEST(ReadablePlates, TheResultPlatesShowNothingOfWhatIsBehindThem) {
    LoadArtAndFonts();
    // A tall screen stacks the plates, a short one sets them side by side.
    for (const Shape& shape : {kShapes[0], kShapes[2]}) {
        SCOPED_TRACE(shape.name);
        FightWorld w;
        w.S().stageCount = 3;
        w.S().player1Point = 1;
        w.S().roundCount = 1;
        w.LoadAndFight();
        w.Passive();
        w.EBody().SetLocalAngle(300);
        w.Frames(60 * 7);  // the result screen, its confetti falling
        ASSERT_TRUE(w.Shown("ScoreText"));
        ASSERT_TRUE(w.Shown("CoinText"));
        UseScreen(*w.engine, shape.w, shape.h);
        const Picture seen = Draw(*w.engine, shape.w, shape.h);
        // The same screen with nothing behind its canvas: no confetti, no
        // stage, no fighters, another colour beyond.
        w.Obj("KamiCanvas").SetActive(false);
        for (GameObject* o : w.engine->AllObjects())
            if (!o->ui && o->sprite) o->SetActive(false);
        w.engine->clearColor = {1, 0, 1, 1};
        const Picture bare = Draw(*w.engine, shape.w, shape.h);
        for (const char* plate : {"ScoreText", "CoinText"}) {
            // Inside the plate's rim and clear of its round ends, whose edges
            // blend with what is behind.
            const PixelBox box = BoxOf(w.Obj(plate), shape.w, shape.h, 44, 8);
            int shows = 0;
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x) shows += !seen.Same(bare, x, y);
            EXPECT_EQ(shows, 0) << plate << ": pixels that change with what is behind it";
        }
    }
}

}  // namespace
}  // namespace topple::testing
