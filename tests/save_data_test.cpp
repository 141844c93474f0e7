// The save keys: names, types and defaults, the resumable run as one unit,
// values that could break a scene read as something the game can use, and
// the developer button's two actions.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "platform/store.h"
#include "programmer_errors.h"
#include "state/save_data.h"

namespace topple {
namespace {

namespace SD = SaveData;

// Checks the save functions against a real Store over a memory backend. The tests either write
// through those functions and compare the raw keys, or plant raw values, bad ones included, and
// read them through the functions. The fixture's store owns the backend, and the plain pointer
// beside it lets a test count saves. A new fixture starts empty, so a test that needs a clean
// store makes another one.
struct Fixture {
    MemoryStoreBackend* backend;
    Store store;
    Fixture() : Fixture(std::make_unique<MemoryStoreBackend>()) {}
    // The order of the members matters: backend takes its pointer before store moves the
    // unique_ptr away. With store declared first, b.get() would run after the move and give null.
    explicit Fixture(std::unique_ptr<MemoryStoreBackend> b) : backend(b.get()), store(std::move(b)) {}
};

// Every key of the game with a value different from its default.
void FillEveryKey(Store& s) {
    s.SetInt("COIN", 120);
    // Starts at 1 because character 0 counts as unlocked without a key.
    for (int c = 1; c <= 7; ++c) s.SetInt("UNLOCK" + std::to_string(c), 1);
    s.SetInt("CLEAREDDIF", 3);
    s.SetInt("TUTORIAL", 1);
    s.SetInt("STAGECOUNT", 5);
    s.SetFloat("STAGESCORE", 4100.5f);
    s.SetInt("SELECTPLAYER", 6);
    s.SetFloat("BESTSCORE", 9000);
    s.SetInt("EXCOUNT", 2);
    s.SetInt("TOTALSTAGE", 11);
    s.SetInt("REVIEWFLAG", 1);
    s.SetInt("SoundFlag", 0);
    s.SetString("LASTTIME", "1/2/2026 3:04:05 PM");
}

// Shared by two tests: a store never written to and one emptied by the debug action must read the
// same.
void ExpectFreshInstall(const Store& s) {
    EXPECT_EQ(SD::Coins(s), 2000);
    EXPECT_TRUE(SD::Unlocked(s, 0));
    for (int c = 1; c <= 7; ++c) EXPECT_FALSE(SD::Unlocked(s, c)) << c;
    EXPECT_EQ(SD::ClearedDifficulty(s), 0);
    EXPECT_FALSE(SD::TutorialDone(s));
    EXPECT_FALSE(SD::Run(s).has_value());
    EXPECT_EQ(SD::BestScore(s), 0.f);
    EXPECT_EQ(SD::ExCount(s), 0);
    EXPECT_EQ(SD::TotalStage(s), 0);
    EXPECT_FALSE(SD::ReviewShown(s));
    EXPECT_EQ(SD::SoundFlag(s), 1);
    // There is no stored time, so the caller's own fallback comes back.
    EXPECT_EQ(SD::LastTime(s, "now"), "now");
}

TEST(SaveData, AFreshStoreReadsTheFreshInstallDefaults) {
    Fixture f;
    ExpectFreshInstall(f.store);
}

TEST(SaveData, EveryWriterUsesItsKeyAndType) {
    Fixture f;
    Store& s = f.store;
    SD::SetCoins(s, 350);
    SD::SetUnlocked(s, 4);
    SD::SetClearedDifficulty(s, 2);
    SD::SetTutorialDone(s);
    // The fields are stage, score and character, in that order; they land in STAGECOUNT,
    // STAGESCORE and SELECTPLAYER.
    SD::StoreRun(s, {4, 3200.5f, 3});
    SD::SetBestScore(s, 777.25f);
    SD::AddExCount(s);
    SD::AddTotalStage(s);
    SD::AddTotalStage(s);
    SD::SetReviewShown(s);
    SD::ToggleSoundFlag(s);
    SD::SetLastTime(s, "2026/01/02 15:04:05");
    // The whole map is compared, so a misspelt key, an extra one or an int stored as a float fails
    // here. TOTALSTAGE is 2 after two calls, and SoundFlag is 0 because its unset value of 1 was
    // toggled once.
    const StoreMap expected = {
        {"COIN", 350},         {"UNLOCK4", 1},        {"CLEAREDDIF", 2},  {"TUTORIAL", 1},
        {"STAGECOUNT", 4},     {"STAGESCORE", 3200.5f}, {"SELECTPLAYER", 3}, {"BESTSCORE", 777.25f},
        {"EXCOUNT", 1},        {"TOTALSTAGE", 2},     {"REVIEWFLAG", 1},  {"SoundFlag", 0},
        {"LASTTIME", std::string("2026/01/02 15:04:05")},
    };
    EXPECT_EQ(s.values(), expected);
    EXPECT_EQ(f.backend->saves, 0) << "writing is not saving";
}

TEST(SaveData, UnlockKeysAreBuiltFromTheCharacterNumber) {
    for (int c = 1; c <= 7; ++c) {
        Fixture f;
        EXPECT_EQ(SD::UnlockKey(c), "UNLOCK" + std::to_string(c));
        SD::SetUnlocked(f.store, c);
        EXPECT_EQ(f.store.values(), (StoreMap{{"UNLOCK" + std::to_string(c), 1}}));
        for (int other = 0; other <= 7; ++other)
            EXPECT_EQ(SD::Unlocked(f.store, other), other == c || other == 0) << c << " bought, asked " << other;
    }
    // These values are planted past SetUnlocked, which refuses 8 and -1. Keys for both exist with
    // the value 1, so the reader has to judge the number itself and not just look up the key.
    Fixture f;
    f.store.SetInt("UNLOCK2", 2);
    f.store.SetInt("UNLOCK8", 1);
    f.store.SetInt("UNLOCK-1", 1);
    EXPECT_FALSE(SD::Unlocked(f.store, 2)) << "only 1 means bought";
    EXPECT_FALSE(SD::Unlocked(f.store, 8)) << "the extra stage's character is never playable";
    EXPECT_FALSE(SD::Unlocked(f.store, -1));
    for (int c : {0, 8, -1}) {
        testing::ExpectProgrammerError expect("cannot be bought");
        SD::SetUnlocked(f.store, c);
    }
    // The three are the keys planted above.
    EXPECT_EQ(f.store.values().size(), 3u) << "nothing written for a character that cannot be bought";
}

TEST(SaveData, DeleteRunDeletesTheThreeRunKeysAndNothingElse) {
    Fixture f;
    FillEveryKey(f.store);
    // Copied before the deletion, then stripped of the run's keys by hand, so losing any other key
    // shows as a difference.
    StoreMap expected = f.store.values();
    expected.erase("STAGECOUNT");
    expected.erase("STAGESCORE");
    expected.erase("SELECTPLAYER");
    const std::optional<SD::StoredRun> run = SD::Run(f.store);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->stageCount, 5);
    EXPECT_EQ(run->score, 4100.5f);
    EXPECT_EQ(run->selectedPlayer, 6);
    SD::DeleteRun(f.store);
    EXPECT_EQ(f.store.values(), expected);
    EXPECT_FALSE(SD::Run(f.store).has_value());
}

TEST(SaveData, AStoredRunOutsideTheLadderIsNoRun) {
    struct Case {
        std::optional<int> stage, player;
        bool resumable;
    };
    // A run needs a stage from 2 to 8 and a character from 0 to 7. A missing character reads as 0
    // and keeps the run, while a missing stage gives none.
    const Case cases[] = {
        {2, 0, true},          {8, 7, true},         {std::nullopt, 3, false}, {1, 3, false},
        {9, 0, false},         {0, 0, false},        {-5, 0, false},          {INT_MAX, 0, false},
        {INT_MIN, 0, false},   {4, 8, false},        {4, -1, false},          {4, INT_MAX, false},
        {4, std::nullopt, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.stage) f.store.SetInt("STAGECOUNT", *c.stage);
        if (c.player) f.store.SetInt("SELECTPLAYER", *c.player);
        f.store.SetFloat("STAGESCORE", 10);
        const auto run = SD::Run(f.store);
        EXPECT_EQ(run.has_value(), c.resumable) << c.stage.value_or(-999) << ", " << c.player.value_or(-999);
        if (run) EXPECT_EQ(run->selectedPlayer, c.player.value_or(0));
    }
    Fixture f;
    f.store.SetString("STAGECOUNT", "4");
    EXPECT_FALSE(SD::Run(f.store).has_value()) << "a stage of another type reads as the default, 1";
    f.store.SetInt("STAGECOUNT", 4);
    // A negative score does not cost the player the run: it reads as 0 and the stage still stands.
    f.store.SetFloat("STAGESCORE", -300);
    ASSERT_TRUE(SD::Run(f.store).has_value());
    EXPECT_EQ(SD::Run(f.store)->score, 0.f);
}

TEST(SaveData, CountsBalanceAndSwitchReadInRange) {
    Fixture f;
    Store& s = f.store;
    s.SetInt("COIN", -5);
    EXPECT_EQ(SD::Coins(s), 0);
    // Adding 500 here would pass INT_MAX by 490, and signed overflow is undefined in C++, so the
    // sum has to be limited before it is stored.
    SD::SetCoins(s, INT_MAX - 10);
    EXPECT_EQ(SD::AddCoins(s, 500), INT_MAX) << "saturates";
    SD::SetCoins(s, 100);
    EXPECT_EQ(SD::AddCoins(s, -300), 0) << "never below 0";
    // Reads the raw key to show that 0 was written, not merely reported. The fallback of -1 would
    // give away a missing key.
    EXPECT_EQ(s.GetInt("COIN", -1), 0);

    for (const char* key : {"EXCOUNT", "TOTALSTAGE"}) {
        s.SetInt(key, INT_MAX);
        key == std::string("EXCOUNT") ? SD::AddExCount(s) : SD::AddTotalStage(s);
        EXPECT_EQ(s.GetInt(key, 0), INT_MAX) << key;
        s.SetInt(key, -7);
        EXPECT_EQ(key == std::string("EXCOUNT") ? SD::ExCount(s) : SD::TotalStage(s), 0) << key;
    }

    struct Case {
        int stored, cleared;
    };
    // Cleared difficulty is held between 0 and 5: 99 reads as 5 and -3 as 0.
    for (const Case c : {Case{5, 5}, Case{99, 5}, Case{-3, 0}, Case{INT_MIN, 0}}) {
        s.SetInt("CLEAREDDIF", c.stored);
        EXPECT_EQ(SD::ClearedDifficulty(s), c.cleared) << c.stored;
    }
    s.SetFloat("BESTSCORE", -1);
    EXPECT_EQ(SD::BestScore(s), 0.f);

    // The switch is an index (of the sound button's sprites) and a volume.
    struct Sound {
        int stored, read, toggled;
    };
    // Just 1 counts as on. A stored 5 reads as 0, which keeps it usable as an index, and toggling
    // then writes 1 and not a value worked out from 5.
    for (const Sound c : {Sound{1, 1, 0}, Sound{0, 0, 1}, Sound{5, 0, 1}, Sound{-1, 0, 1}}) {
        s.SetInt("SoundFlag", c.stored);
        EXPECT_EQ(SD::SoundFlag(s), c.read) << c.stored;
        EXPECT_EQ(SD::ToggleSoundFlag(s), c.toggled) << c.stored;
        EXPECT_EQ(s.GetInt("SoundFlag", -1), c.toggled);
    }
    // With no key the switch counts as on, so the first toggle writes 0 and the second 1.
    s.DeleteKey("SoundFlag");
    SD::ToggleSoundFlag(s);
    SD::ToggleSoundFlag(s);
    EXPECT_EQ(s.GetInt("SoundFlag", -1), 1) << "toggling twice returns to on";
}

TEST(SaveData, DebugActionsFillOrEmptyTheStoreWithoutSaving) {
    Fixture f;
    FillEveryKey(f.store);
    const StoreMap before = f.store.values();
    for (int key : {2, -1, 100}) SD::DebugAction(f.store, key);
    EXPECT_EQ(f.store.values(), before) << "other keys do nothing";

    SD::DebugAction(f.store, 1);
    // Action 1 overwrites four keys and leaves the rest, so the run, unlocks and best score from
    // FillEveryKey must survive it.
    StoreMap expected = before;
    expected["COIN"] = 100000;
    expected["EXCOUNT"] = 100;
    expected["CLEAREDDIF"] = 4;
    expected["TUTORIAL"] = 1;
    EXPECT_EQ(f.store.values(), expected);

    SD::DebugAction(f.store, 0);
    EXPECT_TRUE(f.store.values().empty());
    ExpectFreshInstall(f.store);
    EXPECT_EQ(f.backend->saves, 0);
}

}  // namespace
}  // namespace topple
