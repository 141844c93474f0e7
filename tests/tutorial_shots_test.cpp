// Pictures of the tutorial's steps and its end page in both languages, for
// looking at the layout: written only when TOPPLE_TUTORIAL_SHOTS names a
// folder, e.g.
//   TOPPLE_TUTORIAL_SHOTS=/tmp topple_tests --gtest_filter='TutorialShots.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/render/screenshot.h"
#include "presentation/art/art.h"
#include "scene_world.h"

namespace topple::testing {
namespace {

TEST(TutorialShots, EveryStepAndTheEndPage) {
    const char* dir = std::getenv("TOPPLE_TUTORIAL_SHOTS");
    if (!dir) GTEST_SKIP() << "set TOPPLE_TUTORIAL_SHOTS=/tmp to write the pictures";
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    for (const char* language : {"en", "ja"}) {
        auto shot = [&](TutoWorld& w, const std::string& name) {
            const std::string path = std::string(dir) + "/tutorial_" + language + "_" + name + ".png";
            ASSERT_TRUE(WritePng(path, w.engine->BuildDrawList(), kScreenshotWidth, kScreenshotHeight, &error))
                << error;
        };
        {
            TutoWorld w({.language = language});
            w.Load(0);
            w.Frames(150);  // the buttons are on
            shot(w, "step0_attack");
            w.Press("AtkBtn");
            w.Frames(50);
            shot(w, "step0_tap_again");
        }
        {
            TutoWorld w({.language = language});
            w.Load(1);
            w.Frames(75);
            shot(w, "step1_dodge");
        }
        {
            TutoWorld w({.language = language});
            w.Load(2);
            w.Frames(75);
            w.Press("AtkBtn");
            w.Until([&] { return w.E().counterText->activeSelf() || w.E().toppled(); }, 60);
            w.Frames(6);
            shot(w, "step2_counter");
        }
        {
            TutoWorld w({.language = language});
            w.Load(3);
            w.Frames(150);
            shot(w, "end_page");
        }
    }
}

}  // namespace
}  // namespace topple::testing
