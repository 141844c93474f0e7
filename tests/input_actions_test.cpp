// Keys and pads reach buttons by their actions: in every screen of the
// game, every shown button with an action that a finger could press is
// pressed by its key and by its pad control, for each seat, and sounds as
// it does under a finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frontends/common/keys.h"
#include "frontends/common/pads.h"
#include "scene_world.h"
#include "platform/actions.h"
#include "state/controls.h"

namespace topple::testing {
namespace {

// The object of every outside press.
struct Presses final : EngineTap {
    std::vector<std::string> objects;
    void Pressed(Engine&, GameObject& o) override { objects.push_back(o.name()); }
};

bool PressFirst(GameWorld& w, const std::string& handler, std::optional<int> arg = std::nullopt) {
    for (GameObject* o : w.engine->AllObjects())
        if (o->button && o->ActiveInHierarchy() && !o->button->onClick.empty() &&
            HandlerName(&o->button->onClick.front()) == handler && o->button->onClick.front().arg == arg)
            return w.engine->PressButton(*o);
    return false;
}

struct Screen {
    const char* name;
    std::function<void(GameWorld&)> reach;
};

void Fight(GameWorld& w, const char* scene) {
    w.engine->LoadSceneNow(scene);
    w.Frames(180);  // past the round's intro: the fight and its pause button are on
}

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"the story fight", [](GameWorld& w) { Fight(w, "Main"); }},
        {"the story's pause panel",
         [](GameWorld& w) {
             Fight(w, "Main");
             ASSERT_TRUE(PressFirst(w, "Main.PushPauseBtn"));
         }},
        {"the story's give-up question",
         [](GameWorld& w) {
             Fight(w, "Main");
             ASSERT_TRUE(PressFirst(w, "Main.PushPauseBtn"));
             ASSERT_TRUE(PressFirst(w, "Main.PushPreExitBtn"));
         }},
        {"the two-player fight", [](GameWorld& w) { Fight(w, "VSMode"); }},
        {"the two-player pause panel",
         [](GameWorld& w) {
             Fight(w, "VSMode");
             ASSERT_TRUE(PressFirst(w, "VSMain.PushPauseBtn"));
         }},
        {"the tutorial's first fight",
         [](GameWorld& w) {
             w.engine->LoadSceneNow("Tutorial");
             w.Frames(600);
         }},
        {"the character select",
         [](GameWorld& w) {
             w.engine->LoadSceneNow("PlayerSelect");
             w.Frames(30);
         }},
        {"the character select's purchase dialog",
         [](GameWorld& w) {
             w.engine->LoadSceneNow("PlayerSelect");
             w.Frames(30);
             ASSERT_TRUE(PressFirst(w, "PlayerSelect.LockPlayerBtn", 1));
             w.Frames(30);
         }},
        {"the difficulty select",
         [](GameWorld& w) {
             w.engine->LoadSceneNow("DifficultySelect");
             w.Frames(30);
         }},
        {"the difficulty select's locked notice",
         [](GameWorld& w) {
             w.engine->LoadSceneNow("DifficultySelect");
             w.Frames(30);
             ASSERT_TRUE(PressFirst(w, "DifficultySelect.PushBtn", 13));
             w.Frames(30);
         }},
        {"the title's settings",
         [](GameWorld& w) {
             w.engine->LoadSceneNow("Title");
             w.Frames(30);
             ASSERT_TRUE(PressFirst(w, "SettingsPanel.PushSettingsBtn"));
         }},
        {"the title's controls panel over its settings",
         [](GameWorld& w) {
             w.engine->LoadSceneNow("Title");
             w.Frames(30);
             ASSERT_TRUE(PressFirst(w, "SettingsPanel.PushSettingsBtn"));
             ASSERT_TRUE(PressFirst(w, "ControlsPanel.PushControlsBtn"));
         }},
    };
    return screens;
}

// The buttons with an action a finger could press now.
std::vector<GameObject*> ActionButtons(const Engine& e) {
    std::vector<GameObject*> out;
    for (GameObject* o : e.AllObjects()) {
        if (!o->button || o->button->action == ButtonAction::None || !o->button->interactable ||
            !o->ActiveInHierarchy())
            continue;
        const Affine m = o->WorldMatrix();
        if (e.ButtonAt(m.tx, m.ty) == o) out.push_back(o);
    }
    return out;
}

// The key and the pad control that stand for a button's action.
std::string KeyFor(const Controls& c, const UIButton& b) {
    switch (b.action) {
        case ButtonAction::Attack: return c.Key(AttackOf(b.seat));
        case ButtonAction::Dodge: return c.Key(DodgeOf(b.seat));
        default: return "Escape";
    }
}
PadControl PadFor(const Controls& c, const UIButton& b) {
    switch (b.action) {
        case ButtonAction::Attack: return c.Pad(AttackOf(b.seat));
        case ButtonAction::Dodge: return c.Pad(DodgeOf(b.seat));
        case ButtonAction::Pause: return PadControl::Start;
        default: return PadControl::East;
    }
}

TEST(InputActions, EveryShownButtonWithAnActionIsReachedByItsKeyAndItsPad) {
    for (const Screen& screen : Screens()) {
        SCOPED_TRACE(screen.name);
        std::vector<std::string> names;
        {
            GameWorld w;
            screen.reach(w);
            if (::testing::Test::HasFatalFailure()) return;
            for (GameObject* o : ActionButtons(*w.engine)) names.push_back(o->name());
        }
        EXPECT_FALSE(names.empty()) << "the screen has buttons with actions";
        for (const std::string& name : names) {
            for (bool byPad : {false, true}) {
                SCOPED_TRACE(name + (byPad ? ", by its pad" : ", by its key"));
                // The keyboard is player 1's for what both players share
                // (Escape); player 2's own copy of a panel is the right pad's.
                GameWorld w;
                screen.reach(w);
                GamePads pads;
                pads.Connect(*w.engine, 10);  // the left seat's
                pads.Connect(*w.engine, 11);  // the right seat's
                const UIButton& b = *w.Obj(name).button;
                const bool seated = b.action == ButtonAction::Attack || b.action == ButtonAction::Dodge;
                if (!byPad && !seated && b.seat == Seat::Right) continue;
                const Controls& c = CurrentControls(w.engine->store);
                Presses presses;
                w.engine->tap = &presses;
                w.engine->audio.TakePlayed();
                if (byPad)
                    pads.Press(*w.engine, b.seat == Seat::Left ? 10 : 11, PadFor(c, b));
                else
                    PressKey(*w.engine, KeyFor(c, b));
                w.engine->tap = nullptr;
                EXPECT_EQ(presses.objects, std::vector<std::string>{name});
                // It sounds as a finger's press: any button but a fighter's
                // the click; a fighter's swing or dodge no click (its own
                // sound, when the fighter is free to act).
                const std::vector<std::string> played = w.engine->audio.TakePlayed();
                if (seated) EXPECT_EQ(std::count(played.begin(), played.end(), "click"), 0);
                else EXPECT_EQ(played, std::vector<std::string>{"click"});
            }
        }
    }
}

// Bindings the player changed are the ones keys and pads follow, from the
// next key on.
TEST(InputActions, ChangedBindingsTakeEffectAtOnce) {
    GameWorld w;
    Fight(w, "Main");
    Controls c = DefaultControls();
    ASSERT_TRUE(BindKey(c, ControlAction::P1Attack, "J"));
    StoreControls(w.engine->store, c);
    Presses presses;
    w.engine->tap = &presses;
    EXPECT_FALSE(PressKey(*w.engine, "Z")) << "Z no longer attacks";
    EXPECT_TRUE(PressKey(*w.engine, "J"));
    w.engine->tap = nullptr;
    EXPECT_EQ(presses.objects, std::vector<std::string>{"AtkBtn"});
}

}  // namespace
}  // namespace topple::testing
