// The character select: what a visit starts with, the highlight and the
// confirmation, buying fighters with coins, the two-player double pick,
// the back button, the banner and the scene's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "frontends/common/keys.h"
#include "programmer_errors.h"
#include "scene_world.h"
#include "state/save_data.h"

namespace topple::testing {
namespace {

constexpr int kConfirmFrames = 30;  // the 0.5 s pause of the confirmation

// The expected log entry is the call's name, a space and the banner id from the engine's settings,
// so the tests hold whatever id is configured.
std::string Banner(const SelectWorld& w, const char* call) {
    return std::string(call) + " " + w.engine->settings.bannerAdUnitId;
}

// Compares x and y within 0.001 to allow for float rounding. z is left out: a wrap only has to lie
// over its icon on the screen.
bool SamePlace(const GameObject& a, const GameObject& b) {
    return std::fabs(a.Position().x - b.Position().x) < 1e-3f && std::fabs(a.Position().y - b.Position().y) < 1e-3f;
}

// --- A visit's start --------------------------------------------------------

TEST(CharacterSelectStart, ANewPlayerHas2000CoinsAndOnlySho) {
    SelectWorld w;
    Shared().PlayerSelect.selectedPlayer = 5;
    w.Open("PlayerSelect");
    EXPECT_EQ(Shared().PlayerSelect.selectedPlayer, 0);
    EXPECT_EQ(w.Text("CoinText"), "2000");
    EXPECT_EQ(w.PS().coin, 2000);
    EXPECT_TRUE(w.Interactable("PlayerIcon0"));
    for (int k = 1; k <= 6; ++k) {
        EXPECT_FALSE(w.Interactable("PlayerIcon" + std::to_string(k))) << k;
        EXPECT_TRUE(w.Shown("PlayerLockIcon" + std::to_string(k))) << k;
    }
    EXPECT_FALSE(w.Shown("PlayerIcon7")) << "the story offers seven fighters";
    EXPECT_FALSE(w.Shown("PlayerLockIcon7"));
    EXPECT_TRUE(w.Shown("PleaseSelectText"));
    EXPECT_FALSE(w.Shown("PlayerData"));
    EXPECT_FALSE(w.Shown("ModalPanel"));
    EXPECT_FALSE(w.Shown("WhiteWrap"));
    EXPECT_EQ(w.PS().proSelectedPlayer, -1);
    EXPECT_EQ(w.ads->calls, std::vector<std::string>{Banner(w, "ShowBanner")});
}

TEST(CharacterSelectStart, AFighterIsOwnedOnlyWhenItsKeyHoldsOne) {
    struct Case {
        int stored;  // -1: no key
        bool owned;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}, {-5, false}};
    for (const Case& c : cases) {
        SelectWorld w;
        Shared().PlayerSelect.fromScene = 1;  // all eight shown
        for (int k = 1; k <= 7; ++k)
            if (c.stored != -1) w.StoreInt(SaveData::UnlockKey(k), c.stored);
        w.StoreInt("COIN", 777);
        w.Open("PlayerSelect");
        EXPECT_EQ(w.Text("CoinText"), "777");
        for (int k = 1; k <= 7; ++k) {
            EXPECT_EQ(w.Interactable("PlayerIcon" + std::to_string(k)), c.owned) << c.stored << " " << k;
            EXPECT_EQ(w.Shown("PlayerLockIcon" + std::to_string(k)), !c.owned) << c.stored << " " << k;
        }
    }
}

// --- Highlight and confirmation ---------------------------------------------

TEST(CharacterSelectPick, OneTapHighlightsAnotherMovesTheHighlightASecondConfirms) {
    SelectWorld w;
    w.StoreInt("UNLOCK2", 1);
    w.Open("PlayerSelect");
    auto selecting = [&](int k) {
        return w.Obj("PlayerIcon" + std::to_string(k)).GetBehaviour<IconAnimator>()->GetBool("SelectingAnim");
    };

    ASSERT_TRUE(w.Tile(0));
    EXPECT_TRUE(SamePlace(w.Obj("RedWrap"), w.Obj("PlayerIcon0")));
    EXPECT_TRUE(selecting(0));
    EXPECT_FALSE(w.Shown("PleaseSelectText"));
    EXPECT_TRUE(w.Shown("PlayerData"));
    EXPECT_EQ(w.Text("PlayerNameText"), "Sho");
    EXPECT_EQ(w.Obj("DataDetailOb").image->sprite, "select_card0");

    ASSERT_TRUE(w.Tile(2));
    EXPECT_TRUE(SamePlace(w.Obj("RedWrap"), w.Obj("PlayerIcon2")));
    EXPECT_FALSE(selecting(0));
    EXPECT_TRUE(selecting(2));
    EXPECT_EQ(w.Text("PlayerNameText"), "Isaac");
    EXPECT_EQ(w.Obj("PlayerImgOb").image->sprite, "foot2");
    EXPECT_EQ(w.Obj("PlayerImgObBody").image->sprite, "body2");
    EXPECT_EQ(w.Obj("PlayerImgObHand").image->sprite, "hand2");
    EXPECT_EQ(w.Obj("DataDetailOb").image->sprite, "select_card2");
    w.Frames(kConfirmFrames * 2);
    EXPECT_EQ(w.engine->sceneName(), "PlayerSelect") << "a highlight alone never leaves";

    w.ads->calls.clear();
    ASSERT_TRUE(w.Tile(2));
    EXPECT_FALSE(selecting(2));
    EXPECT_TRUE(w.Shown("WhiteWrap"));
    EXPECT_TRUE(SamePlace(w.Obj("WhiteWrap"), w.Obj("PlayerIcon2")));
    w.Frames(kConfirmFrames - 1);
    EXPECT_FALSE(SceneFader::Get(*w.engine).fading()) << "the pause lasts 0.5 s";
    const Transition t = RunUntilLoad(w);
    EXPECT_EQ(t.scene, "DifficultySelect");
    EXPECT_FLOAT_EQ(t.interval(), 0.2f);
    EXPECT_EQ(Shared().PlayerSelect.selectedPlayer, 2);
    EXPECT_EQ(w.ads->calls, std::vector<std::string>{Banner(w, "ShowBanner")});
}

// The pick is made by the confirming tap: taps during the pause change
// nothing and the visit leads on once.
TEST(CharacterSelectPick, TapsDuringTheConfirmationAreIgnored) {
    SelectWorld w;
    w.StoreInt("UNLOCK1", 1);
    w.Open("PlayerSelect");
    w.Tile(1);
    w.Tile(1);
    w.Frames(10);
    for (const char* tap : {"PlayerIcon0", "PlayerIcon1", "PlayerLockIcon2", "BackBtn"}) w.Press(tap);
    EXPECT_EQ(w.PS().proSelectedPlayer, 1);
    EXPECT_FALSE(Shared().PlayerSelect.p1SelectedFlag);
    const Transition t = RunUntilLoad(w);
    EXPECT_EQ(t.scene, "DifficultySelect");
    EXPECT_EQ(Shared().PlayerSelect.selectedPlayer, 1);
    EXPECT_EQ(SceneFader::Get(*w.engine).RunningSequences("TransScene"), 1u);
}

TEST(CharacterSelectPick, AFighterOutsideTheRosterIsAWiringFault) {
    SelectWorld w;
    w.Open("PlayerSelect");
    for (const char* handler : {"PlayerBtn", "LockPlayerBtn"})
        for (std::optional<int> arg : {std::optional<int>{}, std::optional<int>{8}, std::optional<int>{-1}}) {
            ExpectProgrammerError expect("needs a fighter");
            w.PS().CallHandler(handler, arg);
        }
    EXPECT_EQ(w.PS().proSelectedPlayer, -1);
}

// --- Buying -----------------------------------------------------------------

TEST(CharacterSelectBuy, TheFirstTapOnALockedFighterShowsItTheSecondOffersIt) {
    SelectWorld w;
    w.Open("PlayerSelect");
    ASSERT_TRUE(w.Lock(4));
    EXPECT_FALSE(w.Shown("ModalPanel"));
    EXPECT_TRUE(w.Shown("PlayerData"));
    EXPECT_EQ(w.Text("PlayerNameText"), "Terry");
    EXPECT_TRUE(SamePlace(w.Obj("RedWrap"), w.Obj("PlayerIcon4")));
    ASSERT_TRUE(w.Lock(4));
    EXPECT_TRUE(w.Shown("ModalPanel"));
    EXPECT_EQ(w.Text("ModalTitle"), "Terry");
    EXPECT_EQ(w.Text("ModalText"), "2000/2500");
    EXPECT_FALSE(w.Shown("NGText"));
    w.Frames(kConfirmFrames * 2);
    EXPECT_EQ(w.engine->sceneName(), "PlayerSelect") << "a locked fighter is never confirmed";
}

TEST(CharacterSelectBuy, AtThePriceItIsBoughtAndSavedOneCoinShortNothingChanges) {
    struct Case {
        int coins, fighter;
        bool bought;
        int coinsAfter;
        const char* dialog;
    } cases[] = {
        {2000, 1, false, 2000, "2000/2500"},    {2499, 6, false, 2499, "2499/2500"},
        {2500, 3, true, 0, "2500/2500"},        {9000, 6, true, 6500, "9000/2500"},
        {34999, 7, false, 34999, "34999/35000"}, {35000, 7, true, 0, "35000/35000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        SelectWorld w;
        Shared().PlayerSelect.fromScene = 1;  // fighter 7 is offered
        w.StoreInt("COIN", c.coins);
        w.Open("PlayerSelect");
        const std::string lock = "PlayerLockIcon" + std::to_string(c.fighter);
        const std::string icon = "PlayerIcon" + std::to_string(c.fighter);
        w.Press(lock);
        w.Press(lock);
        EXPECT_EQ(w.Text("ModalText"), c.dialog);
        const int savesBefore = w.disk->saves;
        ASSERT_TRUE(w.Press("ModalOKBtn"));
        const Store& store = w.engine->store;
        EXPECT_EQ(SaveData::Unlocked(store, c.fighter), c.bought);
        EXPECT_EQ(store.GetInt("COIN", -1), c.bought ? c.coinsAfter : c.coins);
        EXPECT_EQ(w.Text("CoinText"), std::to_string(c.coinsAfter));
        EXPECT_EQ(w.Shown(lock), !c.bought);
        EXPECT_EQ(w.Interactable(icon), c.bought);
        EXPECT_EQ(w.Shown("ModalPanel"), !c.bought) << "one coin short, the dialog stays with its notice";
        EXPECT_EQ(w.Shown("NGText"), !c.bought);
        EXPECT_EQ(w.disk->saves, savesBefore + (c.bought ? 1 : 0));
        if (c.bought) {
            // One save holds both keys.
            EXPECT_EQ(std::get<int>(w.disk->saved.at(SaveData::UnlockKey(c.fighter))), 1);
            EXPECT_EQ(std::get<int>(w.disk->saved.at("COIN")), c.coinsAfter);
            // Still highlighted: the next tap on it confirms.
            EXPECT_EQ(w.PS().proSelectedPlayer, c.fighter);
            ASSERT_TRUE(w.Press(icon));
            EXPECT_TRUE(w.Shown("WhiteWrap"));
        } else {
            EXPECT_EQ(w.disk->saved.count("COIN"), 0u);
            ASSERT_TRUE(w.Press("ModalNGBtn"));
            EXPECT_FALSE(w.Shown("ModalPanel"));
            EXPECT_FALSE(w.Shown("NGText"));
        }
    }
}

TEST(CharacterSelectBuy, ABoughtFighterIsStillOwnedAfterARestart) {
    StoreMap saved;
    {
        SelectWorld w;
        w.StoreInt("COIN", 2500);
        w.Open("PlayerSelect");
        w.Lock(3);
        w.Lock(3);
        w.Press("ModalOKBtn");
        saved = w.disk->saved;
    }
    SelectWorld restarted({.stored = saved});
    restarted.Open("PlayerSelect");
    EXPECT_TRUE(restarted.Interactable("PlayerIcon3"));
    EXPECT_FALSE(restarted.Shown("PlayerLockIcon3"));
    EXPECT_EQ(restarted.Text("CoinText"), "0");
}

// Once bought, a fighter is never sold again, whatever calls the buy button.
TEST(CharacterSelectBuy, AnOwnedFighterIsNotChargedTwice) {
    SelectWorld w;
    w.StoreInt("COIN", 6000);
    w.Open("PlayerSelect");
    w.Lock(2);
    w.Lock(2);
    w.Press("ModalOKBtn");
    w.PS().ModalOKBtn();
    EXPECT_EQ(w.engine->store.GetInt("COIN", -1), 3500);
    EXPECT_EQ(w.disk->saves, 1);
    w.Tile(0);
    w.PS().ModalOKBtn();  // Sho is nobody's to buy
    EXPECT_EQ(w.engine->store.GetInt("COIN", -1), 3500);
}

// --- Two players --------------------------------------------------------------

TEST(CharacterSelectTwoPlayers, Player1PicksTheSceneReloadsForPlayer2ThenTheHub) {
    SelectWorld w;
    Shared().PlayerSelect.fromScene = 1;
    w.StoreInt("UNLOCK5", 1);
    w.StoreInt("UNLOCK2", 1);
    w.Open("PlayerSelect");
    EXPECT_EQ(w.Text("TitleText"), "Player 1 Select");
    EXPECT_TRUE(w.Shown("PlayerIcon7"));
    EXPECT_TRUE(w.Shown("PlayerLockIcon7"));
    for (int i = 0; i < 3; ++i) {
        const GameObject &top = w.Obj("PlayerIcon" + std::to_string(i)), &row2 = w.Obj("PlayerIcon" + std::to_string(i + 4));
        EXPECT_FLOAT_EQ(row2.Position().x, top.Position().x) << i;
        EXPECT_FLOAT_EQ(w.Obj("PlayerLockIcon" + std::to_string(i + 4)).Position().x, row2.Position().x) << i;
    }
    EXPECT_FLOAT_EQ(w.Obj("PlayerLockIcon7").Position().x, w.Obj("PlayerIcon7").Position().x);
    EXPECT_FLOAT_EQ(w.Obj("PlayerIcon7").Position().x, w.Obj("PlayerIcon3").Position().x);
    const Color white = w.Obj("TitleText").text->color;

    w.Tile(5);
    w.Tile(5);
    w.ads->calls.clear();
    Transition t = RunUntilLoad(w);
    EXPECT_EQ(t.scene, "PlayerSelect");
    EXPECT_EQ(t.fadeFrames, 0) << "player 2's turn follows at once";
    EXPECT_EQ(t.frames, kConfirmFrames + 1);
    EXPECT_TRUE(Shared().PlayerSelect.p1SelectedFlag);
    EXPECT_EQ(Shared().PlayerSelect.selectedP1Num, 5);
    w.Frames(1);
    EXPECT_EQ(w.Text("TitleText"), "Player 2 Select");
    for (const char* text : {"TitleText", "PleaseSelectText"}) {
        const Color c = w.Obj(text).text->color;
        EXPECT_FLOAT_EQ(c.r, 50.f / 255.f) << text;
        EXPECT_FLOAT_EQ(c.g, 125.f / 255.f) << text;
        EXPECT_FLOAT_EQ(c.b, 1.f) << text;
        EXPECT_FLOAT_EQ(c.a, 1.f) << text;
    }
    EXPECT_FLOAT_EQ(white.r, 1.f);
    EXPECT_EQ(w.PS().proSelectedPlayer, -1) << "a fresh visit";

    w.Tile(2);
    EXPECT_TRUE(SamePlace(w.Obj("BlueWrap"), w.Obj("PlayerIcon2")));
    EXPECT_FALSE(SamePlace(w.Obj("RedWrap"), w.Obj("PlayerIcon2")));
    w.Tile(2);
    t = RunUntilLoad(w);
    EXPECT_EQ(t.scene, "Hub");
    EXPECT_FLOAT_EQ(t.interval(), 0.2f);
    EXPECT_EQ(Shared().PlayerSelect.selectedP1Num, 5);
    EXPECT_EQ(Shared().PlayerSelect.selectedP2Num, 2);
    EXPECT_FALSE(Shared().PlayerSelect.p1SelectedFlag);
    EXPECT_EQ(w.ads->calls, (std::vector<std::string>{Banner(w, "ShowBanner"), Banner(w, "HideBanner")}))
        << "the visit's banner, then hidden for the match";
}

// --- Back ---------------------------------------------------------------------

TEST(CharacterSelectBack, BackGoesToTheTitleAndTheNextTwoPlayerVisitAsksForPlayer1) {
    struct Case {
        int fromScene;
        bool player2Turn;
    } cases[] = {{0, false}, {1, false}, {1, true}};
    for (const Case& c : cases) {
        // An empty title on the way: the select itself forgets player 1's pick.
        SelectWorld w({.standIns = {"Title"}});
        Shared().PlayerSelect.fromScene = c.fromScene;
        Shared().PlayerSelect.p1SelectedFlag = c.player2Turn;
        w.Open("PlayerSelect");
        ASSERT_TRUE(w.Press("BackBtn"));
        EXPECT_FALSE(Shared().PlayerSelect.p1SelectedFlag);
        w.Press("BackBtn");  // a second tap starts no second fade
        const Transition t = RunUntilLoad(w);
        EXPECT_EQ(t.scene, "Title") << c.fromScene << c.player2Turn;
        EXPECT_FLOAT_EQ(t.interval(), 0.3f);
        if (c.fromScene == 1) {
            w.Open("PlayerSelect");
            EXPECT_EQ(w.Text("TitleText"), "Player 1 Select");
        }
    }
}

// Escape closes the purchase dialog before it goes back.
TEST(CharacterSelectBack, EscapeClosesTheDialogFirst) {
    SelectWorld w;
    w.Open("PlayerSelect");
    w.Lock(1);
    w.Lock(1);
    ASSERT_TRUE(PressKey(*w.engine, "Escape"));
    EXPECT_FALSE(w.Shown("ModalPanel"));
    EXPECT_FALSE(SceneFader::Get(*w.engine).fading());
    ASSERT_TRUE(PressKey(*w.engine, "Escape"));
    EXPECT_EQ(RunUntilLoad(w).scene, "Title");
}

// --- Texts ----------------------------------------------------------------------

TEST(CharacterSelectTexts, TheSceneAsksForEveryTextOfItsTableAndShowsJapanese) {
    for (const char* language : {"en", "ja"}) {
        SelectWorld w({.language = language});
        std::vector<std::string> asked, missing;
        w.engine->RegisterScene("PlayerSelect", [&](Engine& e) {
            SceneKit kit(e, CharacterSelectTexts());
            BuildCharacterSelectScene(kit);
            asked = kit.AskedTexts();
            missing = kit.MissingTexts();
        });
        w.Open("PlayerSelect");
        EXPECT_EQ(missing, std::vector<std::string>{});
        std::set<std::string> table;
        for (const TextTable::Row& row : CharacterSelectTexts().rows()) table.insert(row.id);
        EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()), table);
    }
    SelectWorld ja({.language = "ja"});
    Shared().PlayerSelect.fromScene = 1;
    Shared().PlayerSelect.p1SelectedFlag = true;
    ja.Open("PlayerSelect");
    EXPECT_EQ(ja.Text("TitleText"), "プレイヤー2 選択");
    EXPECT_EQ(ja.Text("NGText"), "コインが足りません");
    ja.Lock(1);
    EXPECT_EQ(ja.Text("HintText"), "もう一度タップで解放");
}

}  // namespace
}  // namespace topple::testing
