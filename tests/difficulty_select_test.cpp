// The difficulty select: the locks by cleared difficulty and their notices,
// where each difficulty leads (Easy through the tutorial until it is done),
// the back button and the scene's texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frontends/common/keys.h"
#include "programmer_errors.h"
#include "scene_world.h"

namespace topple::testing {
namespace {

// Drives the built scene from outside: a case stores its integers before loading, presses objects
// by name, steps frames, then reads back the widgets, the scene name and the shared Difficulty. An
// open difficulty is pressed through its button and a locked one through its cover, so these two
// name builders decide which path a test takes. A choice is followed until the next scene load,
// while a refused press has to leave both scene and Difficulty as they were.
std::string Btn(int d) { return "DifficultyBtn" + std::to_string(d); }
std::string Cover(int d) { return "LockBtnWrap" + std::to_string(d); }

TEST(DifficultySelectLocks, EachClearedDifficultyOpensTheNextOne) {
    // Stored "CLEAREDDIF" -> the hardest difficulty open.
    struct Case {
        int stored;  // -1: no key
        int open;
    } cases[] = {{-1, 1}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 5}, {-7, 1}, {99, 5}};
    for (const Case& c : cases) {
        SelectWorld w;
        if (c.stored != -1) w.StoreInt("CLEAREDDIF", c.stored);
        w.Open("DifficultySelect");
        EXPECT_TRUE(w.Interactable(Btn(1)));
        for (int d = 2; d <= 5; ++d) {
            EXPECT_EQ(w.Interactable(Btn(d)), d <= c.open) << "stored " << c.stored << ", difficulty " << d;
            EXPECT_EQ(w.Shown(Cover(d)), d > c.open) << "stored " << c.stored << ", difficulty " << d;
        }
        EXPECT_FALSE(w.Shown("Modal"));
        EXPECT_TRUE(w.ads->calls.empty()) << "the difficulty select asks for no ads";
    }
}

TEST(DifficultySelectLocks, ALockedDifficultyShowsItsNoticeAndNothingElse) {
    struct Case {
        int difficulty;
        const char *english, *japanese;
    } cases[] = {
        {2, "Release after completing\nEasy mode.", "EASYクリア後に解放"},
        {3, "Release after completing\nNormal mode.", "NORMALクリア後に解放"},
        {4, "Release after completing\nHard mode.", "HARDクリア後に解放"},
        {5, "Release after completing\nVery Hard mode.", "VERY HARDクリア後に解放"},
    };
    for (const char* language : {"en", "ja"}) {
        SelectWorld w({.language = language});
        w.Open("DifficultySelect");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(c.difficulty));
            ASSERT_TRUE(w.Press(Cover(c.difficulty)));
            EXPECT_TRUE(w.Shown("Modal"));
            EXPECT_EQ(w.DS().selectedBtn, c.difficulty - 1);
            w.Frames(1);
            EXPECT_EQ(w.Text("ModalText"), std::string(language) == "ja" ? c.japanese : c.english);
            EXPECT_FALSE(w.Press(Btn(c.difficulty))) << "its own button stays disabled";
            ASSERT_TRUE(w.Press("ModalOKBtn"));
            EXPECT_FALSE(w.Shown("Modal"));
            EXPECT_EQ(w.DS().selectedBtn, 0);
            w.Frames(30);
            EXPECT_EQ(w.engine->sceneName(), "DifficultySelect");
            EXPECT_EQ(Shared().EnemyHand.Difficulty, 4) << "unchanged";
        }
    }
}

TEST(DifficultySelectLocks, OtherKeysDoNothing) {
    SelectWorld w;
    w.Open("DifficultySelect");
    for (int key : {0, 6, 7, 11, 16, -1, 100}) w.DS().PushBtn(key);
    w.Frames(60);
    EXPECT_EQ(w.engine->sceneName(), "DifficultySelect");
    EXPECT_FALSE(w.Shown("Modal"));
    EXPECT_EQ(Shared().EnemyHand.Difficulty, 4);
    ExpectProgrammerError expect("needs a key");
    w.DS().CallHandler("PushBtn", std::nullopt);
}

// --- Where a difficulty leads -------------------------------------------------

TEST(DifficultySelectChoice, EasyLeadsThroughTheTutorialUntilItIsDoneTheOthersToTheHub) {
    struct Case {
        int difficulty;
        int tutorial;  // stored "TUTORIAL"; -1: no key
        const char* to;
    } cases[] = {{1, -1, "Tutorial"}, {1, 0, "Tutorial"}, {1, 2, "Tutorial"}, {1, 1, "Hub"},
                 {2, 0, "Hub"},       {3, -1, "Hub"},     {4, 1, "Hub"},      {5, 0, "Hub"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + " " + std::to_string(c.tutorial));
        SelectWorld w;
        w.StoreInt("CLEAREDDIF", 4);
        if (c.tutorial != -1) w.StoreInt("TUTORIAL", c.tutorial);
        w.Open("DifficultySelect");
        ASSERT_TRUE(w.Press(Btn(c.difficulty)));
        EXPECT_EQ(Shared().EnemyHand.Difficulty, c.difficulty);
        w.Press(Btn(5));  // a later tap changes nothing
        EXPECT_EQ(Shared().EnemyHand.Difficulty, c.difficulty);
        const Transition t = RunUntilLoad(w);
        EXPECT_EQ(t.scene, c.to);
        EXPECT_FLOAT_EQ(t.interval(), 0.2f);
        EXPECT_EQ(SceneFader::Get(*w.engine).RunningSequences("TransScene"), 1u);
    }
}

TEST(DifficultySelectChoice, BackLeadsToTheCharacterSelect) {
    SelectWorld w;
    w.Open("DifficultySelect");
    ASSERT_TRUE(w.Press("BackBtn"));
    w.Press("BackBtn");
    const Transition t = RunUntilLoad(w);
    EXPECT_EQ(t.scene, "PlayerSelect");
    EXPECT_FLOAT_EQ(t.interval(), 0.2f);
    EXPECT_EQ(Shared().EnemyHand.Difficulty, 4);
}

TEST(DifficultySelectChoice, EscapeClosesTheNoticeFirst) {
    SelectWorld w;
    w.Open("DifficultySelect");
    w.Press(Cover(3));
    ASSERT_TRUE(PressKey(*w.engine, "Escape"));
    EXPECT_FALSE(w.Shown("Modal"));
    EXPECT_EQ(w.DS().selectedBtn, 0);
    ASSERT_TRUE(PressKey(*w.engine, "Escape"));
    EXPECT_EQ(RunUntilLoad(w).scene, "PlayerSelect");
}

TEST(DifficultySelectTexts, TheSceneAsksForEveryTextOfItsTable) {
    for (const char* language : {"en", "ja"}) {
        SelectWorld w({.language = language});
        std::vector<std::string> asked, missing;
        w.engine->RegisterScene("DifficultySelect", [&](Engine& e) {
            SceneKit kit(e, DifficultySelectTexts());
            BuildDifficultySelectScene(kit);
            asked = kit.AskedTexts();
            missing = kit.MissingTexts();
        });
        w.Open("DifficultySelect");
        EXPECT_EQ(missing, std::vector<std::string>{});
        std::set<std::string> table;
        for (const TextTable::Row& row : DifficultySelectTexts().rows()) table.insert(row.id);
        EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()), table);
    }
}

}  // namespace
}  // namespace topple::testing
