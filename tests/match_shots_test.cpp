// Pictures of the story match at its main moments, for looking at the
// layout: written only when TOPPLE_MATCH_SHOTS names a folder, e.g.
//   TOPPLE_MATCH_SHOTS=/tmp topple_tests --gtest_filter='MatchShots.*'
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

TEST(MatchShots, IntroFightCounterPauseAndResult) {
    const char* dir = std::getenv("TOPPLE_MATCH_SHOTS");
    if (!dir) GTEST_SKIP() << "set TOPPLE_MATCH_SHOTS=/tmp to write the pictures";
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    auto shot = [&](FightWorld& w, const std::string& name) {
        const std::string path = std::string(dir) + "/match_" + name + ".png";
        ASSERT_TRUE(WritePng(path, w.engine->BuildDrawList(), kScreenshotWidth, kScreenshotHeight, &error)) << error;
    };
    for (const char* language : {"en", "ja"}) {
        const std::string lang = language;
        FightWorld w({.language = language});
        w.Load();
        w.Frames(60);
        shot(w, lang + "_intro");
        w.Frames(kIntroFrames - 60 + 30);
        w.Passive();
        // A counter hit on the computer: open after its dodge while the
        // human's swing is active.
        w.E().PushAvoidBtn();
        w.Obj("PZyouwan").SetAngle(85);
        w.Obj("PZenwan").SetAngle(90);
        w.Obj("Phand").SetAngle(180);
        w.Frames(24);
        Shared().PlayerHand.attacking = true;
        for (int i = 0; i < 10 && !w.E().damaging(); ++i) w.Frames(1);
        w.Frames(3);
        shot(w, lang + "_counter");
        w.Press("PauseBtn");
        shot(w, lang + "_pause");
        w.Press("PreExitBtn");
        shot(w, lang + "_giveup");
        w.Press("CancelBtn");
        w.EBody().SetLocalAngle(300);
        w.Frames(100);
        shot(w, lang + "_round_won");
    }
    // The result screens: a stage clear 3 s into its confetti, a game
    // clear, and the continue offer after a lost bout.
    for (const char* language : {"en", "ja"}) {
        const std::string lang = language;
        for (int stage : {3, 7}) {
            FightWorld w({.language = language});
            w.S().stageCount = stage;
            w.S().player1Point = 1;
            w.S().roundCount = 1;
            w.LoadAndFight();
            w.Passive();
            w.EBody().SetLocalAngle(300);
            w.Frames(60 * 7);
            shot(w, lang + (stage == 7 ? "_game_clear" : "_stage_clear"));
        }
        FightWorld w({.language = language});
        w.engine->ads.LoadRewarded(w.engine->settings.rewardedAdUnitId);
        w.ads->Script(AdEvent{AdEventKind::Loaded, w.engine->settings.rewardedAdUnitId});
        w.S().player2Point = 1;
        w.S().roundCount = 1;
        w.LoadAndFight();
        w.Passive();
        w.PBody().SetLocalAngle(36);
        w.Frames(60 * 4);
        shot(w, lang + "_continue");
    }
    FightWorld x;
    x.S().stageCount = 8;
    x.LoadAndFight();
    x.Frames(40);
    x.Obj("GameBtns").SetActive(false);
    x.Obj("StageClearText").SetActive(true);
    x.Obj("ClearBtns").SetActive(true);
    shot(x, "extra_result");
}

}  // namespace
}  // namespace topple::testing
