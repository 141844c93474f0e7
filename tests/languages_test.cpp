// Languages: the text tables themselves, and a language the game does not
// ship, added at run time to the same tables the real ones are columns of,
// after which every screen of the game shows that language only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "app/game_texts.h"
#include "combat/characters.h"
#include "combat/enemy_hand.h"
#include "combat/player_hand.h"
#include "match/main_match.h"
#include "match/main_scene.h"
#include "menus/controls_panel.h"
#include "platform/app/pad_input.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/texts.h"
#include "presentation/save_notice.h"
#include "programmer_errors.h"
#include "state/controls.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple::testing {
namespace {

// ---------------------------------------------------------------------------
// The table

TEST(TextTable, TheSystemLanguagePicksItsColumnAndEveryOtherGetsEnglish) {
    const TextTable table("Test", {"en", "ja", "pt-BR"},
                          {{"yes", {"Yes", "はい", "Sim"}}, {"no", {"No", "いいえ", "Não"}}});
    struct Case {
        const char* system;
        const char* yes;
    } cases[] = {
        {"en", "Yes"},   {"en_GB", "Yes"}, {"ja", "はい"},  {"ja-JP", "はい"}, {"ja_JP", "はい"},
        {"jam", "Yes"},  {"fr", "Yes"},    {"", "Yes"},    {"pt-BR", "Sim"}, {"pt", "Yes"},
    };
    for (const Case& c : cases) EXPECT_EQ(table.Text("yes", table.ColumnFor(c.system)), c.yes) << '"' << c.system << '"';
}

TEST(TextTable, WhatATableLacksIsAProgrammerErrorAndShowsTheId) {
    const TextTable table("Test", {"en", "ja"}, {{"yes", {"Yes", "はい"}}});
    {
        ExpectProgrammerError expect("the Test texts have no \"maybe\"");
        EXPECT_EQ(table.Text("maybe", 1), "maybe");
    }
    {
        ExpectProgrammerError expect("the Broken text \"no\" has 1 languages, not 2");
        const TextTable broken("Broken", {"en", "ja"}, {{"no", {"No"}}});
        EXPECT_EQ(broken.Text("no", 1), "No") << "a text a column lacks is its English";
    }
    {
        ExpectProgrammerError expect("the Twice texts have \"no\" twice");
        const TextTable twice("Twice", {"en", "ja"}, {{"no", {"No", "いいえ"}}, {"no", {"Nope", "いや"}}});
    }
}

// A language added at run time is a column like the others, and can be
// taken away again; one that leaves a text out keeps its English there.
TEST(TextTable, ALanguageAddedAtRunTimeIsAColumnLikeTheOthers) {
    TextTable table("Test", {"en", "ja"}, {{"yes", {"Yes", "はい"}}, {"no", {"No", "いいえ"}}});
    table.AddLanguage("de", {{"yes", "Ja"}, {"no", "Nein"}});
    EXPECT_EQ(table.languages(), (std::vector<std::string>{"en", "ja", "de"}));
    EXPECT_EQ(table.Text("no", table.ColumnFor("de-AT")), "Nein");
    EXPECT_EQ(table.Text("no", table.ColumnFor("ja")), "いいえ");
    {
        ExpectProgrammerError expect("the Test text \"no\" is not given in fr");
        table.AddLanguage("fr", {{"yes", "Oui"}});
    }
    EXPECT_EQ(table.Text("no", table.ColumnFor("fr")), "No");
    table.RemoveLanguage("de");
    table.RemoveLanguage("en");  // never English
    EXPECT_EQ(table.languages(), (std::vector<std::string>{"en", "ja", "fr"}));
    EXPECT_EQ(table.Text("yes", table.ColumnFor("de")), "Yes");
}

// Every table of the game speaks the same languages, English and Japanese
// among them, and has every text in each.
TEST(TextTable, EveryTableOfTheGameHasEveryTextInEveryLanguage) {
    const std::vector<std::string>& languages = GameTextTables().front()->languages();
    EXPECT_NE(std::find(languages.begin(), languages.end(), "ja"), languages.end());
    for (const TextTable* table : GameTextTables()) {
        EXPECT_EQ(table->languages(), languages) << table->name();
        for (const TextTable::Row& row : table->rows())
            for (const std::string& text : row.texts) EXPECT_FALSE(text.empty()) << table->name() << " " << row.id;
    }
}

// ---------------------------------------------------------------------------
// A language of the tests' own

// Every word of the English mirrored ("Give up" is "eviG pu"); what is in
// braces is filled in by the game and stays as it is.
std::string Mirrored(const std::string& english) {
    std::string out = english;
    bool inBraces = false;
    for (size_t i = 0; i < out.size();) {
        if (out[i] == '{') inBraces = true;
        if (out[i] == '}') inBraces = false;
        if (inBraces || !std::isalpha(static_cast<unsigned char>(out[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < out.size() && std::isalpha(static_cast<unsigned char>(out[end]))) ++end;
        std::reverse(out.begin() + static_cast<long>(i), out.begin() + static_cast<long>(end));
        i = end;
    }
    return out;
}

// The words of a text, leaving out what is in braces.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inBraces = false;
    for (char ch : text + ' ') {
        if (ch == '{') inBraces = true;
        if (ch == '}') inBraces = false;
        if (!inBraces && std::isalpha(static_cast<unsigned char>(ch))) {
            word += ch;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

constexpr char kMirror[] = "qm";  // a private-use code: no system speaks it

// The mirrored language in every table of the game, for as long as it lives.
class MirrorLanguage {
public:
    MirrorLanguage() {
        for (TextTable* table : GameTextTables()) {
            std::vector<std::pair<std::string, std::string>> texts;
            for (const TextTable::Row& row : table->rows()) {
                texts.emplace_back(row.id, Mirrored(row.texts.front()));
                for (const std::string& w : Words(texts.back().second)) words_.insert(w);
            }
            table->AddLanguage(kMirror, texts);
        }
    }
    ~MirrorLanguage() {
        for (TextTable* table : GameTextTables()) table->RemoveLanguage(kMirror);
    }
    MirrorLanguage(const MirrorLanguage&) = delete;
    MirrorLanguage& operator=(const MirrorLanguage&) = delete;

    // Whether `text` is in the mirrored language: every word of it a
    // mirrored word, and nothing Japanese (no kana, kanji or full-width
    // forms). What has no words at all (a number, a time, "+500", "?")
    // is in every language.
    bool Speaks(const std::string& text) const {
        for (unsigned char ch : text)
            if (ch >= 0xE3) return false;  // the lead byte of U+3000 and on
        for (const std::string& w : Words(text))
            if (!words_.count(w)) return false;
        return true;
    }

private:
    std::set<std::string> words_;
};

// Texts that are words of no language, the same in every one: the game's
// name on the title's logo, the round banner ("Round" and its number, as the
// fight has always shown it), the fighters' names, and the keys on the
// controls panel as the keyboard names them.
bool NotOfALanguage(const std::string& text) {
    if (text == "TOPPLE") return true;
    if (text.rfind("Round", 0) == 0 && text.size() > 5 &&
        std::all_of(text.begin() + 5, text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return true;
    for (int c = 0; c < kCharacterCount; ++c)
        if (text == CharacterName(c)) return true;
    for (const std::string& key : DefaultControls().keys)
        if (text == key) return true;
    return false;
}

struct MirrorWorld {
    MirrorLanguage language;
    std::unique_ptr<Engine> engine;
    std::set<std::string> seen;  // every text checked

    MirrorWorld() {
        ResetSharedState();
        EngineOptions o;
        o.language = kMirror;
        o.store = std::make_unique<MemoryStoreBackend>();
        o.developer = true;  // the title's developer buttons too
        engine = std::make_unique<Engine>(std::move(o));
        StartGame(*engine);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    GameObject& Obj(const std::string& name) const {
        GameObject* o = engine->FindIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    bool Press(const std::string& name) { return engine->PressButton(Obj(name)); }
    // Steps until `done` holds, at most `limit` frames; whether it does.
    template <class Done>
    bool Until(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) engine->Step();
        return done();
    }
    void Load(const std::string& scene) {
        ASSERT_TRUE(engine->LoadSceneNow(scene)) << scene;
        Frames(2);
        Check(scene);
    }
    // Every text of every object, shown or not yet.
    void Check(const std::string& when) {
        for (const GameObject* o : engine->AllObjects()) {
            if (!o->text || o->text->text.empty()) continue;
            const std::string& t = o->text->text;
            seen.insert(t);
            if (NotOfALanguage(t)) continue;
            EXPECT_TRUE(language.Speaks(t)) << when << ": \"" << t << "\" on " << o->name();
        }
    }
};

TEST(Languages, ALanguageAddedToEveryTableIsTheOnlyOneEveryScreenShows) {
    MirrorWorld w;
    Engine& e = *w.engine;

    // The title, its panels and the resume offer.
    SaveData::StoreRun(e.store, {3, 1200, 2});
    w.Load("Title");
    ASSERT_TRUE(w.Press("StoryBtn"));
    ASSERT_TRUE(w.Press("SettingsBtn"));
    w.Check("the title's resume offer and settings");
    ASSERT_TRUE(w.Press("EffectsRow"));
    w.Check("a setting switched off");
    ASSERT_TRUE(w.Press("ControlsRow"));
    w.Check("the controls panel");
    ControlsPanel& controls = *w.Obj("Title").GetBehaviour<ControlsPanel>();
    controls.PushBindBtn(4);
    w.Check("a row waiting for its key");
    controls.TakeKey(DefaultControls().keys[0]);  // Pause and a player's key cannot swap
    w.Check("a refused key");
    EXPECT_EQ(w.Obj("Hint").text->text, Mirrored("That one cannot be used here"));
    for (int c = 0; c <= static_cast<int>(PadControl::Right); ++c) {
        controls.PushBindBtn(0);
        controls.TakePad(static_cast<PadControl>(c));
        w.Check("player 1's attack on pad control " + std::to_string(c));
    }

    // The character select: a fighter highlighted, a locked one, its purchase.
    w.Load("PlayerSelect");
    ASSERT_TRUE(w.Press("PlayerIcon0"));
    w.Check("a fighter highlighted");
    ASSERT_TRUE(w.Press("PlayerLockIcon1"));
    ASSERT_TRUE(w.Press("PlayerLockIcon1"));
    w.Check("the purchase dialog");
    Shared().PlayerSelect.fromScene = 1;
    Shared().PlayerSelect.p1SelectedFlag = true;
    w.Load("PlayerSelect");
    EXPECT_EQ(w.Obj("TitleText").text->text, Mirrored("Player 2 Select"));

    // Every lock notice of the difficulty select.
    w.Load("DifficultySelect");
    for (int d = 2; d <= 5; ++d) {
        ASSERT_TRUE(w.Press("LockBtnWrap" + std::to_string(d)));
        w.Frames(1);
        w.Check("the notice of difficulty " + std::to_string(d));
        ASSERT_TRUE(w.Press("ModalOKBtn"));
    }

    // Every step of the tutorial, and a hint after its press.
    for (int step = 0; step < 4; ++step) {
        Shared().Tutorial.TutoCount = step;
        w.Load("Tutorial");
        w.Frames(150);
        if (step == 1) ASSERT_TRUE(w.Press("DogBtn"));
        if (step == 0 || step == 2) ASSERT_TRUE(w.Press("AtkBtn"));
        w.Check("tutorial step " + std::to_string(step));
    }

    // Every kind of stage title of the hub.
    for (const auto& [fromScene, stage] : std::vector<std::pair<int, int>>{{0, 1}, {0, 7}, {0, 8}, {1, 1}}) {
        Shared().PlayerSelect.fromScene = fromScene;
        Shared().Main.stageCount = stage;
        w.Load("Hub");
    }
    Shared().PlayerSelect.fromScene = 0;

    // The story fight, paused, and the game clear with its score and best.
    MainState& m = Shared().Main;
    m.stageCount = 7;
    m.player1Point = 1;
    m.roundCount = 1;
    w.Load("Main");
    w.Frames(240);
    ASSERT_TRUE(w.Press("PauseBtn"));
    ASSERT_TRUE(w.Press("PreExitBtn"));
    w.Check("the story fight's pause and give-up panels");
    ASSERT_TRUE(w.Press("CancelBtn"));
    w.Obj("Ehand").GetBehaviour<EnemyHand>()->computer.attackSpan = 1e9f;
    m.startFlag = false;
    w.Obj("Ehand").GetBehaviour<EnemyHand>()->StartLose(true);
    w.Frames(241);
    w.Check("the game clear");
    EXPECT_EQ(w.Obj("StageClearText").text->text, Mirrored("Game Clear!"));

    // A round run out of time, its judgement with the counts it weighs.
    m.stageCount = 3;
    m.player1Point = m.player2Point = m.roundCount = 0;
    w.Load("Main");
    w.Obj("Ehand").GetBehaviour<EnemyHand>()->computer.attackSpan = 1e9f;
    ASSERT_TRUE(w.Until([&] { return w.Obj("JudgeText").activeSelf(); }, 40 * 60));
    w.Check("the story's time-up judgement");
    // A bout lost with no video to continue: game over, with the stage the
    // run reached and its score.
    m.player2Point = 1;
    m.roundCount = 1;
    w.Load("Main");
    w.Frames(240);
    m.startFlag = false;
    w.Obj("Phand").GetBehaviour<PlayerHand>()->StartLose(true);
    w.Frames(180);
    w.Check("game over");
    // The extra stage won: every stage cleared.
    m.stageCount = 8;
    m.player1Point = 1;
    m.roundCount = 1;
    w.Load("Main");
    w.Frames(240);
    m.startFlag = false;
    w.Obj("Ehand").GetBehaviour<EnemyHand>()->StartLose(true);
    w.Frames(241);
    w.Check("the extra stage won");

    // The two-player fight, and its judgement at time-up.
    w.Load("VSMode");
    w.Frames(240);
    w.Check("the two-player fight");
    ASSERT_TRUE(w.Until([&] { return w.Obj("JudgeText").activeSelf(); }, 40 * 60));
    w.Check("the two-player judgement");

    // The notice over any scene.
    SaveNotice::Get(e).Raise();
    w.Check("the save notice");

    // The walk saw every text of every table (each word of it, as some
    // are broken into lines or put together with numbers).
    std::set<std::string> seenWords;
    for (const std::string& t : w.seen)
        for (const std::string& word : Words(t)) seenWords.insert(word);
    for (const TextTable* table : GameTextTables())
        for (const TextTable::Row& row : table->rows())
            for (const std::string& word : Words(Mirrored(row.texts.front())))
                EXPECT_TRUE(seenWords.count(word)) << table->name() << " " << row.id << ": \"" << word << "\"";
}

}  // namespace
}  // namespace topple::testing
