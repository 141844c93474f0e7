// Pictures of a hit, a counter and a topple with their effects, in both
// languages, for looking at them: written only when TOPPLE_IMPACT_SHOTS
// names a folder, e.g.
//   TOPPLE_IMPACT_SHOTS=/tmp topple_tests --gtest_filter='ImpactShots.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scene_world.h"
#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/render/screenshot.h"
#include "presentation/art/art.h"

namespace topple::testing {
namespace {

TEST(ImpactShots, HitCounterAndTopple) {
    const char* dir = std::getenv("TOPPLE_IMPACT_SHOTS");
    if (!dir) GTEST_SKIP() << "set TOPPLE_IMPACT_SHOTS=/tmp to write the pictures";
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    auto shot = [&](SceneWorld& w, const std::string& name) {
        const std::string path = std::string(dir) + "/impact_" + name + ".png";
        ASSERT_TRUE(WritePng(path, w.engine->BuildDrawList(), kScreenshotWidth, kScreenshotHeight, &error)) << error;
    };
    // The human's glove laid on the computer's, so they meet in the next frame.
    auto reachOver = [](FightWorld& w) {
        w.Obj("PZyouwan").SetAngle(85);
        w.Obj("PZenwan").SetAngle(90);
        w.Obj("Phand").SetAngle(180);
    };
    for (const char* language : {"en", "ja"}) {
        const std::string lang = language;
        for (bool counter : {false, true}) {
            FightWorld w({.language = language});
            w.LoadAndFight();
            w.Passive();
            if (counter) {
                w.E().PushAvoidBtn();  // open after its dodge while the human's swing is active
                reachOver(w);
                w.Frames(24);
                Shared().PlayerHand.attacking = true;
            } else {
                reachOver(w);
            }
            for (int i = 0; i < 30 && !w.E().damaging(); ++i) w.Frames(1);
            w.Frames(2);
            shot(w, lang + (counter ? "_counter" : "_hit"));
        }
        FightWorld w({.language = language});
        w.LoadAndFight();
        w.Passive();
        w.PBody().SetLocalAngle(36);  // past its limit: it falls, and leaves its pedestal 0.5 s on
        w.Frames(31 + 4);
        shot(w, lang + "_topple");
        w.Frames(12);
        shot(w, lang + "_topple_dust");
    }
    // The two-player fighters, turned a quarter turn: a counter and a topple.
    VersusWorld v;
    v.LoadAndFight();
    v.PBody().SetLocalAngle(36);
    v.Frames(31 + 6);
    shot(v, "versus_topple");
}

}  // namespace
}  // namespace topple::testing
