// The stage hub: the stage's title, the two fighters and their names, the
// map and its pin, and the fade into the match 2 s after the hub starts.
#include <gtest/gtest.h>

#include <string>

#include "combat/characters.h"
#include "scene_world.h"
#include "menus/hub.h"
#include "menus/hub_scene.h"
#include "platform/fader.h"
#include "presentation/art/art.h"
#include "programmer_errors.h"

namespace topple::testing {
namespace {

struct HubWorld : GameWorld {
    explicit HubWorld(const std::string& language = "en") : GameWorld({.language = language}) { Frames(2); }  // to the title
    Hub& Open() {
        engine->LoadSceneNow("Hub");
        Frames(1);  // the hub starts
        return *Obj("Hub").GetBehaviour<Hub>();
    }
    const std::string& Text(const std::string& name) const { return Obj(name).text->text; }
    std::string Sprite(const std::string& name) const { return Obj(name).sprite->sprite; }
};

// The parts of the two pictures, each with its sprite's part.
struct RigPart {
    FighterPart part;
    const char* first;
    const char* second;
};
// The strings are scene object names looked up through Obj, so their exact spelling counts,
// including the small h of Phand and Ehand.
const RigPart kRigParts[] = {{FighterPart::Foot, "PFoot", "EFoot"},
                             {FighterPart::Body, "PBody", "EBody"},
                             {FighterPart::Zyouwan, "PZyouwan", "EZyouwan"},
                             {FighterPart::Zenwan, "PZenwan", "EZenwan"},
                             {FighterPart::Hand, "Phand", "Ehand"}};

// fromScene 0 selects the story. No opponent is written, because the hub derives it from the stage
// and the human's pick.
void Story(int stage, int human) {
    Shared().PlayerSelect.fromScene = 0;
    Shared().Main.stageCount = stage;
    Shared().PlayerSelect.selectedPlayer = human;
}
// fromScene 1 selects the two-player mode, where both fighters are given. The stage is written
// too, so a case can show that the title does not depend on it.
void TwoPlayers(int p1, int p2, int stage = 1) {
    Shared().PlayerSelect.fromScene = 1;
    Shared().PlayerSelect.selectedP1Num = p1;
    Shared().PlayerSelect.selectedP2Num = p2;
    Shared().Main.stageCount = stage;
}

TEST(Hub, StoryStagesTitleTheStageAndMeetTheLadder) {
    struct Case {
        int stage, human;
        const char* title;
        int opponent;
    } cases[] = {
        {1, 0, "Stage 1", 1}, {2, 0, "Stage 2", 2}, {6, 0, "Stage 6", 6}, {7, 0, "Final Stage", 7},
        {1, 7, "Stage 1", 0}, {4, 7, "Stage 4", 3}, {7, 7, "Final Stage", 6},
        {3, 3, "Stage 3", 2}, {4, 3, "Stage 4", 4}, {5, 3, "Stage 5", 5},
        {8, 0, "Extra Stage", 8}, {8, 3, "Extra Stage", 8}, {8, 7, "Extra Stage", 8},
    };
    // The ladder leaves out the human's own character: stage s meets character s - 1 while that is
    // below the human's number, and character s from there on. With human 3, stage 3 meets 2,
    // stage 4 skips to 4 and stage 5 meets 5. Stage 8 meets 8 for each of the three humans tried.
    for (const Case& c : cases) {
        HubWorld w;
        Story(c.stage, c.human);
        Hub& hub = w.Open();
        const std::string what = "stage " + std::to_string(c.stage) + ", human " + std::to_string(c.human);
        EXPECT_EQ(w.Text("StageText"), c.title) << what;
        EXPECT_EQ(hub.player1Num(), c.human) << what;
        EXPECT_EQ(hub.player2Num(), c.opponent) << what;
        EXPECT_EQ(hub.player2Num(), StoryOpponent(c.stage, c.human)) << "the computer's hand meets the same: " << what;
        EXPECT_EQ(w.Text("Player1Name"), CharacterName(c.human)) << what;
        EXPECT_EQ(w.Text("Player2Name"), CharacterName(c.opponent)) << what;
        // The five parts of a picture must come from the same character, so one part left on
        // another fighter's sprite is caught and named by its object.
        for (const RigPart& r : kRigParts) {
            EXPECT_EQ(w.Sprite(r.first), FighterSpriteName(r.part, c.human)) << what << " " << r.first;
            EXPECT_EQ(w.Sprite(r.second), FighterSpriteName(r.part, c.opponent)) << what << " " << r.second;
        }
        // The map, with the pin on the stage and the veil over the extra stage until it is reached.
        EXPECT_TRUE(w.Obj("StageRoad").activeSelf()) << what;
        EXPECT_TRUE(w.Obj("Pin").activeSelf()) << what;
        // Stages count from 1 and the stops from 0, so stage 1 reads index 0 and stage 8 index 7.
        // The next check compares the same pin with the constant table, which ties pinPos to it as
        // well.
        EXPECT_FLOAT_EQ(w.Obj("Pin").localPosition.x, hub.pinPos[static_cast<size_t>(c.stage - 1)].x) << what;
        EXPECT_FLOAT_EQ(w.Obj("Pin").localPosition.x, kHubMapStopX[c.stage - 1]) << "on its stop: " << what;
        EXPECT_EQ(w.Obj("EXFilter").activeSelf(), c.stage != 8) << what;
    }
}

TEST(Hub, TwoPlayersMeetOnTheBattleStageWithoutTheMap) {
    // The first pair is a match between two equal characters, which the story's ladder does not
    // give. Stages 7 and 8 would have titles of their own in the story, but must not here.
    struct Case {
        int p1, p2, stage;
    } cases[] = {{0, 0, 1}, {2, 5, 4}, {7, 1, 7}, {5, 3, 8}};
    for (const Case& c : cases) {
        HubWorld w;
        TwoPlayers(c.p1, c.p2, c.stage);
        // 6 occurs in none of the pairs, so a hub that used this pick would show a wrong name and
        // fail.
        Shared().PlayerSelect.selectedPlayer = 6;  // the story's pick plays no part
        Hub& hub = w.Open();
        const std::string what = std::to_string(c.p1) + " against " + std::to_string(c.p2);
        EXPECT_EQ(w.Text("StageText"), "Battle Stage") << what;
        EXPECT_EQ(hub.player1Num(), c.p1) << what;
        EXPECT_EQ(hub.player2Num(), c.p2) << what;
        EXPECT_EQ(w.Text("Player1Name"), CharacterName(c.p1)) << what;
        EXPECT_EQ(w.Text("Player2Name"), CharacterName(c.p2)) << what;
        EXPECT_EQ(w.Sprite("PBody"), FighterSpriteName(FighterPart::Body, c.p1)) << what;
        EXPECT_EQ(w.Sprite("EBody"), FighterSpriteName(FighterPart::Body, c.p2)) << what;
        EXPECT_FALSE(w.Obj("StageRoad").activeSelf()) << what;
        EXPECT_FALSE(w.Obj("Pin").activeSelf()) << what;
    }
}

TEST(Hub, OnlyTheStoryLiftsTheTitleOverTheMap) {
    float y[2];
    // The mode serves both as the fromScene value and as the index into y.
    for (int mode : {0, 1}) {
        HubWorld w;
        Shared().PlayerSelect.fromScene = mode;
        w.engine->LoadSceneNow("Hub");
        // Loading only builds the scene; the hub moves the title when it starts in the next frame.
        // The built height has to be read between the two, which is why Open, doing both at once,
        // is not used here.
        const float built = w.Obj("StageText").localPosition.y;
        w.Frames(1);
        y[mode] = w.Obj("StageText").localPosition.y - built;
        EXPECT_FLOAT_EQ(w.Obj("StageText").localPosition.x, 0) << mode;
    }
    EXPECT_FLOAT_EQ(y[0], Hub::kStoryTitleLift);
    EXPECT_FLOAT_EQ(y[1], 0);
}

TEST(Hub, TitlesInJapanese) {
    struct Case {
        int fromScene, stage;
        const char* title;
    } cases[] = {{0, 1, "ステージ 1"}, {0, 5, "ステージ 5"}, {0, 7, "ファイナルステージ"},
                 {0, 8, "エクストラステージ"}, {1, 3, "バトルステージ"}};
    for (const Case& c : cases) {
        HubWorld w("ja");
        // The picks are left as the new world has them, and both modes must then name player one
        // Sho.
        Shared().PlayerSelect.fromScene = c.fromScene;
        Shared().Main.stageCount = c.stage;
        w.Open();
        EXPECT_EQ(w.Text("StageText"), c.title) << c.stage;
        EXPECT_EQ(w.Text("Player1Name"), "Sho") << "names are the same in both languages";
        int glyphs = 0;
        // Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "ステージ
        // 1" has 14 bytes but 6 characters.
        for (unsigned char ch : std::string(c.title)) glyphs += (ch & 0xC0) != 0x80;
        // The longest titles have 9 characters, so the font size may be at most 640 / 9, about 71.
        EXPECT_LE(w.Obj("StageText").text->fontSize * glyphs, 640.f) << c.title << " fits the screen, a glyph an em wide";
    }
    // Every text the scene asks for is in its table.
    HubWorld w("ja");
    // Builds the scene directly through a kit, without loading it by name. The missing texts are
    // asked for after the build, because before it no text has been requested.
    SceneKit kit(*w.engine, HubSceneTexts());
    BuildHubScene(kit);
    EXPECT_TRUE(kit.MissingTexts().empty());
}

// Values set from outside the menus (a resumed run, a test's `set`) still
// give a hub that draws and goes on.
TEST(Hub, StagesAndCharactersOutOfRangeKeepToWhatTheSceneCanShow) {
    struct Case {
        int fromScene, stage, p1, p2;
        // 0 means that the pin is not checked, as the two-player mode hides the map.
        int pinStop;  // 1 to 8
        const char* name1;
        const char* name2;
    } cases[] = {
        {0, 9, 0, 0, 8, "Sho", "Evil Sho"},  // the moment after the extra stage is won
        {0, 0, 0, 0, 1, "Sho", "Robert"},
        {0, 42, 2, 0, 8, "Isaac", "Evil Sho"},
        {0, -5, 4, 0, 1, "Terry", "Sho"},
        {0, 3, 12, 0, 3, "", "Isaac"},     // no such human: its name and picture stay as built
        {1, 1, -1, 9, 0, "", ""},          // no such players
    };
    for (const Case& c : cases) {
        HubWorld w;
        // A story row leaves its p2 unused. Its second name follows from the stage after that is
        // held to 1 to 8: stage -5 counts as 1, where human 4 meets character 0, Sho.
        if (c.fromScene == 0)
            Story(c.stage, c.p1);
        else
            TwoPlayers(c.p1, c.p2, c.stage);
        w.Open();
        const std::string what = "stage " + std::to_string(c.stage) + ", " + std::to_string(c.p1);
        EXPECT_EQ(w.Text("Player1Name"), c.name1) << what;
        EXPECT_EQ(w.Text("Player2Name"), c.name2) << what;
        if (c.pinStop) EXPECT_FLOAT_EQ(w.Obj("Pin").localPosition.x, kHubMapStopX[c.pinStop - 1]) << what;
        // An empty name marks a player number outside the characters, for which the body must
        // still be the sprite the scene was built with.
        if (std::string(c.name1).empty()) EXPECT_EQ(w.Sprite("PBody"), "body0") << what;
        // One more frame shows that the hub also keeps running with these values, not just that it
        // starts.
        w.Frames(1);
    }
}

TEST(Hub, SilencesTheMusicAndFadesIntoTheMatchTwoSecondsAfterItStarts) {
    struct Case {
        int fromScene;
        const char* match;
    } cases[] = {{0, "Main"}, {1, "VSMode"}};
    for (const Case& c : cases) {
        HubWorld w;
        Shared().PlayerSelect.fromScene = c.fromScene;
        // Only asks for the scene; the change happens within the next frame, as in play. The check
        // of the scene name below makes sure that the count really starts in the hub's first
        // frame.
        w.engine->LoadScene("Hub");
        w.Frames(1);  // the hub's first frame: it starts
        ASSERT_EQ(w.engine->sceneName(), "Hub");
        // Checked in the first frame, so the music has to stop when the hub starts and not when
        // the fade begins.
        EXPECT_FALSE(w.Plays("HomeBGM"));
        int frames = 1;
        auto fading = [&] {
            // The fader may not exist yet or may be inactive, so the search includes inactive
            // objects and a null result counts as not fading.
            GameObject* f = w.engine->FindIncludingInactive("SceneFader");
            return f && f->GetBehaviour<SceneFader>()->fading();
        };
        // The limit of 300 frames ends the loop if no fade comes. The count is not reset, so the
        // loop below shares the same limit.
        while (!fading() && frames < 300) {
            w.Frames(1);
            ++frames;
        }
        // The hub's first frame is already counted as 1, so 2 s at 60 frames a second end at 1 +
        // 120 = 121.
        EXPECT_EQ(frames, 121) << c.match << ": the fade begins 2 s (120 frames) after the hub's first frame";
        const int fadeStart = frames;
        while (w.engine->sceneName() == "Hub" && frames < 300) {
            w.Frames(1);
            ++frames;
        }
        EXPECT_EQ(w.engine->sceneName(), c.match);
        // 0.2 s at 60 frames a second are 12 frames, so the match is loaded at frame 133.
        EXPECT_EQ(frames - fadeStart, 12) << c.match << ": 0.2 s of fade before the load";
    }
}

}  // namespace
}  // namespace topple::testing
