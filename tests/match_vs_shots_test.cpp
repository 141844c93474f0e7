// Pictures of the two-player match at its main moments, for looking at the
// layout: written only when TOPPLE_MATCH_SHOTS names a folder, e.g.
//   TOPPLE_MATCH_SHOTS=/tmp topple_tests --gtest_filter='VersusShots.*'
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

TEST(VersusShots, IntroFightCounterPauseAndResult) {
    const char* dir = std::getenv("TOPPLE_MATCH_SHOTS");
    if (!dir) GTEST_SKIP() << "set TOPPLE_MATCH_SHOTS=/tmp to write the pictures";
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    auto shot = [&](VersusWorld& w, const std::string& name) {
        const std::string path = std::string(dir) + "/vs_" + name + ".png";
        ASSERT_TRUE(WritePng(path, w.engine->BuildDrawList(), kScreenshotWidth, kScreenshotHeight, &error)) << error;
    };
    for (const char* language : {"en", "ja"}) {
        const std::string lang = language;
        {
            VersusWorld w({.language = language});
            Shared().PlayerSelect.selectedP1Num = 3;
            Shared().PlayerSelect.selectedP2Num = 6;
            w.S().roundCount = 1;
            w.S().player1Point = 1;
            w.S().player2Point = 1;
            w.Load();
            w.Frames(60);
            shot(w, lang + "_intro");
            w.Frames(kIntroFrames - 60 + 30);
            shot(w, lang + "_fight");
            // A counter on player 2: open after its dodge while player 1's
            // swing is active.
            w.Press("P2AvoidBtn");
            w.Obj("PZyouwan").SetAngle(175);
            w.Obj("PZenwan").SetAngle(180);
            w.Obj("Phand").SetAngle(270);
            w.Frames(24);
            Shared().VSPlayerHand.attacking = true;
            for (int i = 0; i < 10 && !w.E().damaging(); ++i) w.Frames(1);
            w.Frames(3);
            shot(w, lang + "_counter");
            w.Frames(80);
            w.Press("PauseBtn");
            shot(w, lang + "_pause");
            w.Press("PreExitBtn");
            shot(w, lang + "_quit");
            w.Press("CancelBtnP2");
            w.Obj("EBody").SetLocalAngle(300);
            w.Frames(100);
            shot(w, lang + "_round_won");
        }
        {
            VersusWorld w({.language = language});
            Shared().PlayerSelect.selectedP1Num = 1;
            Shared().PlayerSelect.selectedP2Num = 7;
            w.S().roundCount = 4;
            w.S().player1Point = 2;
            w.S().player2Point = 2;
            w.LoadAndFight();
            w.Obj("PBody").SetLocalAngle(40);
            w.Frames(60 * 5);
            shot(w, lang + "_bout_won");
        }
    }
}

}  // namespace
}  // namespace topple::testing
