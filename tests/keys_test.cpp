// Keys press the shown button of their handler, so they obey the same
// guards as a finger on the screen.
#include <gtest/gtest.h>

#include "scene_world.h"
#include "frontends/common/keys.h"

namespace topple {
namespace {

using testing::FightWorld;
using testing::kIntroFrames;

TEST(Keys, FightKeysActLikeTheirButtons) {
    FightWorld w;
    w.Load();
    w.Passive();
    EXPECT_TRUE(PressKey(*w.engine, "Z")) << "the Attack button is shown";
    EXPECT_EQ(Shared().PlayerHand.judgeCount, 0) << "before the fight a press changes nothing";
    w.Frames(kIntroFrames);
    EXPECT_TRUE(PressKey(*w.engine, "Space"));
    EXPECT_EQ(Shared().PlayerHand.judgeCount, 1);
    EXPECT_TRUE(PressKey(*w.engine, "X"));
    EXPECT_EQ(Shared().PlayerHand.judgeCount, 1) << "Dodge during the attack is ignored, as on screen";
    w.Frames(40);
    EXPECT_TRUE(PressKey(*w.engine, "X"));
    EXPECT_EQ(Shared().PlayerHand.judgeCount, 2);
    EXPECT_FALSE(PressKey(*w.engine, "K")) << "no second player in the story";
    EXPECT_FALSE(PressKey(*w.engine, "Q"));
}

TEST(Keys, EscapePausesAFightAndLeavesThePanel) {
    FightWorld w;
    w.Load();
    EXPECT_FALSE(PressKey(*w.engine, "Escape")) << "the pause button is hidden during the intro";
    w.Frames(kIntroFrames + 30);
    EXPECT_TRUE(PressKey(*w.engine, "Escape"));
    EXPECT_TRUE(w.Obj("ModalPanel").ActiveInHierarchy());
    EXPECT_EQ(w.engine->time.timeScale, 0.f);
    EXPECT_FALSE(Shared().Main.startFlag);
    // No frame runs between the two presses, so pausing and leaving must both take effect within
    // PressKey, even with the time scale at 0.
    EXPECT_TRUE(PressKey(*w.engine, "Escape")) << "a second Escape leaves the panel";
    EXPECT_FALSE(w.Obj("ModalPanel").ActiveInHierarchy());
    EXPECT_EQ(w.engine->time.timeScale, 1.f);
    EXPECT_TRUE(Shared().Main.startFlag);
}

}  // namespace
}  // namespace topple
