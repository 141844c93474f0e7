// The key and pad bindings: their stored text read back strictly, binding
// with swaps and refusals, keys and pads pressing what they are bound to,
// and the title's controls panel that changes them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "scene_world.h"
#include "frontends/common/keys.h"
#include "frontends/common/pads.h"
#include "menus/controls_panel.h"
#include "menus/title_scene.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "state/controls.h"
#include "state/shared_state.h"

namespace topple {
namespace {

using testing::FightWorld;
using testing::kIntroFrames;

// Exercises controls at three levels. The first two tests work on plain Controls values: text is
// parsed and formatted, and bindings are changed on a copy of the defaults. The fight test puts
// changed controls into a running engine's store and presses keys and pad controls to see which
// ones act. The panel tests drive the title scene through its buttons, and their saved values live
// in a map outside the engine, so a second engine can start from what the first one saved.
TEST(Controls, TheStoredTextReadsBackStrictlyElseTheDefaults) {
    Controls changed = DefaultControls();
    changed.keys[0] = "Left Shift";
    changed.pads[4] = PadControl::Up;
    EXPECT_EQ(ParseControls(FormatControls(DefaultControls())), DefaultControls());
    EXPECT_EQ(ParseControls(FormatControls(changed)), changed);
    // Spelling the text out pins the stored format itself. The round trips above would still pass
    // if writing and reading changed together, while texts already saved would stop loading.
    EXPECT_EQ(ParseControls("Left Shift,X,K,L,Escape|south,east,south,east,up"), changed);
    // Almost every entry is the default text with one thing wrong, so a failure points at one
    // rule. In the last one the hex escape ends at the comma, which is no hex digit.
    const char* bad[] = {
        "",
        "Z,X,K,L,Escape",                                   // no pad half
        "Z,X,K,L|south,east,south,east,start",              // a key short
        "Z,X,K,L,Escape,Q|south,east,south,east,start",     // a key too many
        "Z,X,K,L,Escape|south,east,south,east,start|",      // a third half
        "Z,Z,K,L,Escape|south,east,south,east,start",       // one key for two actions
        "Z,X,K,Escape,P|south,east,south,east,start",       // Escape off Pause
        "Z,,K,L,Escape|south,east,south,east,start",        // an empty key
        "Z,X,K,L,Escape|south,south,south,east,start",      // one control for two actions of a pad
        "Z,X,K,L,Escape|south,east,south,east,south",       // Pause shares both pads' controls
        "Z,X,K,L,Escape|south,east,south,east,select",      // no such control
        "Z,X,K,L,Escape|South,east,south,east,start",       // names are lower case
        "Z\x01,X,K,L,Escape|south,east,south,east,start",  // a control character
    };
    for (const char* text : bad) {
        EXPECT_EQ(ParseControls(text), std::nullopt) << text;
        Store store(std::make_unique<MemoryStoreBackend>());
        store.SetString(kControlsKey, text);
        // Loading never hands on a partly read value: one bad field gives up the whole text for
        // the defaults.
        EXPECT_EQ(LoadControls(store), DefaultControls()) << text;
    }
    Store wrongType(std::make_unique<MemoryStoreBackend>());
    wrongType.SetInt(kControlsKey, 3);
    EXPECT_EQ(LoadControls(wrongType), DefaultControls());
}

// The table's third column is the result of the call, the fourth the whole half of the text
// afterwards, so a refusal must also leave every binding as it was. Giving K to player 1's Attack
// turns Z,X,K,L into K,X,Z,L, since the old key goes to the action that lost K.
TEST(Controls, BindingSwapsWithTheActionThatHadItOrRefuses) {
    using A = ControlAction;
    struct KeyCase {
        A action;
        const char* key;
        bool bound;
        const char* after;  // the keys afterwards
    } keyCases[] = {
        {A::P1Attack, "Q", true, "Q,X,K,L,Escape"},
        {A::P1Attack, "K", true, "K,X,Z,L,Escape"},       // player 2's Attack takes Z
        {A::Pause, "P", true, "Z,X,K,L,P"},
        {A::Pause, "Z", false, "Z,X,K,L,Escape"},         // Escape would become an Attack key
        {A::P1Dodge, "Escape", false, "Z,X,K,L,Escape"},  // Escape stays "back"
        {A::P1Dodge, ",", false, "Z,X,K,L,Escape"},
        {A::P1Dodge, "", false, "Z,X,K,L,Escape"},
    };
    for (const KeyCase& k : keyCases) {
        Controls c = DefaultControls();
        EXPECT_EQ(BindKey(c, k.action, k.key), k.bound) << k.key;
        EXPECT_EQ(FormatControls(c).substr(0, FormatControls(c).find('|')), k.after) << k.key;
    }
    // South and east each appear twice by default because the two players' controls may match;
    // swaps stay within one player. Pause must differ from all four. Start for player 1's Attack
    // is refused: a swap would leave Pause with south, which player 2's Attack still has.
    struct PadCase {
        A action;
        PadControl control;
        bool bound;
        const char* after;  // the pad controls afterwards
    } padCases[] = {
        {A::P1Attack, PadControl::RightTrigger, true, "rt,east,south,east,start"},
        {A::P1Attack, PadControl::East, true, "east,south,south,east,start"},  // player 1's Dodge takes south
        {A::P2Dodge, PadControl::South, true, "south,east,east,south,start"},
        {A::Pause, PadControl::Up, true, "south,east,south,east,up"},
        {A::Pause, PadControl::South, false, "south,east,south,east,start"},   // both pads' Attack has it
        {A::P1Attack, PadControl::Start, false, "south,east,south,east,start"},
    };
    for (const PadCase& p : padCases) {
        Controls c = DefaultControls();
        EXPECT_EQ(BindPad(c, p.action, p.control), p.bound) << PadControlName(p.control);
        const std::string text = FormatControls(c);
        EXPECT_EQ(text.substr(text.find('|') + 1), p.after) << PadControlName(p.control);
        EXPECT_EQ(ParseControls(text), c) << "what binding makes reads back";
    }
}

TEST(Controls, KeysAndPadsPressWhatTheyAreBoundTo) {
    FightWorld w;
    w.Load();
    w.Passive();
    w.Frames(kIntroFrames);
    Controls c = DefaultControls();
    ASSERT_TRUE(BindKey(c, ControlAction::P1Attack, "Q"));
    ASSERT_TRUE(BindKey(c, ControlAction::Pause, "P"));
    ASSERT_TRUE(BindPad(c, ControlAction::P1Attack, PadControl::Up));
    StoreControls(w.engine->store, c);
    EXPECT_FALSE(PressKey(*w.engine, "Z")) << "the old key means nothing now";
    EXPECT_TRUE(PressKey(*w.engine, "Q"));
    EXPECT_EQ(Shared().PlayerHand.judgeCount, 1);
    w.Frames(40);
    GamePads pads;
    pads.Connect(*w.engine, 7);
    EXPECT_FALSE(pads.Press(*w.engine, 7, PadControl::South)) << "south no longer attacks";
    EXPECT_TRUE(pads.Press(*w.engine, 7, PadControl::Up));
    EXPECT_EQ(Shared().PlayerHand.judgeCount, 2);
    w.Frames(40);
    EXPECT_TRUE(PressKey(*w.engine, "P")) << "the Pause key pauses";
    EXPECT_TRUE(w.Obj("ModalPanel").ActiveInHierarchy());
    EXPECT_TRUE(PressKey(*w.engine, "Escape")) << "Escape still leaves the pause panel";
    EXPECT_FALSE(w.Obj("ModalPanel").ActiveInHierarchy());
}

// Permanent storage shared by the games of a test, as a device's disk is.
class DiskBackend final : public StoreBackend {
public:
    explicit DiskBackend(StoreMap& disk) : disk_(disk) {}
    void Load(StoreMap& out, std::string&) override { out = disk_; }
    // Replaces the whole map, so a value missing from the new one is gone from the disk too.
    bool Save(const StoreMap& values, std::string&) override {
        disk_ = values;
        return true;
    }

private:
    // Not owned: the map must outlive every engine whose store uses it.
    StoreMap& disk_;
};

struct TitleWorld {
    // Declared before the engine so that it is destroyed after it; the engine's store holds a
    // reference to this map.
    StoreMap disk;
    std::unique_ptr<Engine> engine;
    GamePads pads;

    explicit TitleWorld(bool touchLayout = false) { Start(touchLayout); }
    // A fresh run of the game on the same disk, at the title.
    void Start(bool touchLayout = false) {
        // The old engine goes first, before the shared state is reset and before the new store
        // reads the disk.
        engine.reset();
        ResetSharedState();
        EngineOptions o;
        o.touchLayout = touchLayout;
        o.store = std::make_unique<DiskBackend>(disk);
        engine = std::make_unique<Engine>(std::move(o));
        RegisterTitleScene(*engine);
        engine->LoadSceneNow("Title");
        engine->Step();
    }
    // The name must exist, as the result is not checked. Inactive objects are found too, which
    // lets a test ask about a closed panel.
    GameObject& Obj(const std::string& name) const { return *engine->FindIncludingInactive(name); }
    bool Shown(const std::string& name) const { return Obj(name).ActiveInHierarchy(); }
    // Presses the first active button with a listener matching both the method and the argument;
    // without an argument, only a listener that has none matches. False can therefore mean that
    // the button is hidden.
    bool Tap(const std::string& method, std::optional<int> arg = std::nullopt) {
        for (GameObject* o : engine->AllObjects())
            if (o->button && o->ActiveInHierarchy())
                for (const ButtonListener& l : o->button->onClick)
                    if (l.method == method && l.arg == arg) return engine->PressButton(*o);
        return false;
    }
    std::string Row(int i, const char* part) const {
        return Obj("BindBtn" + std::to_string(i)).FindChild(part)->text->text;
    }
};

TEST(ControlsPanel, BindsTheNextKeyOrPadControlAndKeepsItAcrossARestart) {
    TitleWorld w;
    ASSERT_TRUE(w.Tap("PushSettingsBtn"));
    ASSERT_TRUE(w.Tap("PushControlsBtn"));
    ASSERT_TRUE(w.Shown("ControlsModal"));
    EXPECT_EQ(w.Row(0, "Key"), "Z");
    EXPECT_EQ(w.Row(0, "Pad"), "Bottom button");
    ASSERT_TRUE(w.Tap("PushBindBtn", 0));
    EXPECT_EQ(w.Row(0, "Key"), "...");
    EXPECT_TRUE(PressKey(*w.engine, "Q"));
    EXPECT_EQ(w.Row(0, "Key"), "Q");
    EXPECT_EQ(w.disk.count(kControlsKey), 1u) << "saved at once";

    // Escape cancels a wait; a second Escape closes the panel.
    ASSERT_TRUE(w.Tap("PushBindBtn", 1));
    EXPECT_TRUE(PressKey(*w.engine, "Escape"));
    EXPECT_EQ(w.Row(1, "Key"), "X");
    EXPECT_TRUE(w.Shown("ControlsModal"));

    // A pad's next control binds, whichever pad it is.
    w.pads.Connect(*w.engine, 3);
    ASSERT_TRUE(w.Tap("PushBindBtn", 4));
    EXPECT_TRUE(w.pads.Press(*w.engine, 3, PadControl::Up));
    EXPECT_EQ(w.Row(4, "Pad"), "D-pad up");
    // A refused key keeps the wait and says so.
    ASSERT_TRUE(w.Tap("PushBindBtn", 4));
    EXPECT_TRUE(PressKey(*w.engine, "Q"));
    EXPECT_EQ(w.Obj("Title").GetBehaviour<ControlsPanel>()->waiting(), 4);
    EXPECT_EQ(w.Obj("Hint").text->text, "That one cannot be used here");
    EXPECT_TRUE(PressKey(*w.engine, "Escape"));
    EXPECT_TRUE(PressKey(*w.engine, "Escape"));
    EXPECT_FALSE(w.Shown("ControlsModal"));
    EXPECT_TRUE(w.Shown("SettingsModal")) << "back in the settings it was opened from";

    w.Start();
    EXPECT_EQ(LoadControls(w.engine->store).Key(ControlAction::P1Attack), "Q");
    EXPECT_EQ(LoadControls(w.engine->store).Pad(ControlAction::Pause), PadControl::Up);
    ASSERT_TRUE(w.Tap("PushSettingsBtn"));
    ASSERT_TRUE(w.Tap("PushControlsBtn"));
    EXPECT_EQ(w.Row(0, "Key"), "Q");
    ASSERT_TRUE(w.Tap("PushResetBtn"));
    EXPECT_EQ(w.Row(0, "Key"), "Z");
    EXPECT_EQ(LoadControls(w.engine->store), DefaultControls());
}

TEST(ControlsPanel, ABadStoredValueShowsTheDefaults) {
    TitleWorld w;
    w.disk[kControlsKey] = std::string("Z,Z,K,L,Escape|south,east,south,east,start");
    w.Start();
    ASSERT_TRUE(w.Tap("PushSettingsBtn"));
    ASSERT_TRUE(w.Tap("PushControlsBtn"));
    EXPECT_EQ(w.Row(1, "Key"), "X");
}

TEST(ControlsPanel, NoRowInAPhonesTouchLayout) {
    TitleWorld w(true);
    ASSERT_TRUE(w.Tap("PushSettingsBtn"));
    EXPECT_TRUE(w.Shown("SettingsModal"));
    EXPECT_FALSE(w.Shown("ControlsRow"));
    EXPECT_FALSE(w.Tap("PushControlsBtn"));
    EXPECT_FALSE(w.Shown("ControlsModal"));
}

}  // namespace
}  // namespace topple
