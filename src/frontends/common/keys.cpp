/*
 * Turns a key name into a press of an on-screen button. PressKey compares the key with the stored
 * bindings and picks a list of handler names, and PressHandler walks that list until a shown
 * button listens with one of them. What is on screen therefore decides which entry applies, which
 * lets one key serve several fights and menus.
 */
#include "frontends/common/keys.h"

#include <vector>

#include "platform/behaviour.h"
#include "menus/controls_panel.h"
#include "platform/engine.h"
#include "state/controls.h"

namespace topple {

namespace {

// Escape is "back": it leaves an open pause panel (resume, or cancel the
// give-up question), else pauses a fight, else closes a menu's dialog, else
// goes back a menu. A Pause key bound elsewhere does the fight's part.
const std::vector<const char*> kPauseOrResume = {"Main.PushReStartBtn", "VSMain.PushReStartBtn", "Main.PushPauseBtn",
                                                 "VSMain.PushPauseBtn"};
// The wildcard entries must stay last, since they match any class: placed earlier, they could go
// back a menu while a dialog is still open over it.
const std::vector<const char*> kEscape = {"Main.PushReStartBtn",     "VSMain.PushReStartBtn",       "Main.PushPauseBtn",
                                          "VSMain.PushPauseBtn",     "PlayerSelect.ModalNGBtn",     "DifficultySelect.CloseModal",
                                          "ControlsPanel.PushCloseBtn", "*.PushBackBtn",            "*.BackBtn"};

bool BoundAnywhere(const Controls& c, const std::string& key) {
    for (const std::string& k : c.keys)
        if (k == key) return true;
    return false;
}

bool Matches(const ButtonListener& l, const std::string& handler) {
    if (!l.target) return false;
    // Searching from position 0 makes this a prefix test. "*.BackBtn" is cut to "BackBtn" and fits
    // that method on any class, while a full name must match whole, so "PlayerHand.PushAtkBtn"
    // does not fit a TutoPlayerHand.
    if (handler.rfind("*.", 0) == 0) return l.method == handler.substr(2);
    return std::string(l.target->ClassName()) + "." + l.method == handler;
}

GameObject* ShownWith(const Engine& engine, const char* handler) {
    for (GameObject* o : engine.AllObjects()) {
        if (!o->button || o->destroyed || !o->ActiveInHierarchy()) continue;
        for (const ButtonListener& l : o->button->onClick)
            if (Matches(l, handler)) return o;
    }
    return nullptr;
}

}  // namespace

bool PressHandler(Engine& engine, const std::vector<const char*>& handlers) {
    // The first handler with a shown button settles the result: if PressButton returns false,
    // later handlers are not tried.
    for (const char* handler : handlers)
        if (GameObject* o = ShownWith(engine, handler)) return engine.PressButton(*o);
    return false;
}

bool HandlerShown(const Engine& engine, const char* handler) { return ShownWith(engine, handler) != nullptr; }

const std::vector<const char*>& AttackHandlers(int seat) {
    static const std::vector<const char*> one = {"PlayerHand.PushAtkBtn", "TutoPlayerHand.PushAtkBtn",
                                                 "VSPlayerHand.PushAtkBtn"};
    static const std::vector<const char*> two = {"VSEnemyHand.PushAtkBtn"};
    return seat == 1 ? one : two;
}

const std::vector<const char*>& DodgeHandlers(int seat) {
    static const std::vector<const char*> one = {"PlayerHand.PushAvoidBtn", "TutoPlayerHand.PushAvoidBtn",
                                                 "VSPlayerHand.PushAvoidBtn"};
    static const std::vector<const char*> two = {"VSEnemyHand.PushAvoidBtn"};
    return seat == 1 ? one : two;
}

bool PressKey(Engine& engine, const std::string& key) {
    // The controls panel waiting for a key takes the next one.
    if (ControlsPanel* panel = ControlsPanel::Capturing(engine)) return panel->TakeKey(key);
    const Controls c = LoadControls(engine.store);
    // Space is a spare attack key for player 1 only while no action is bound to it. Bound to
    // P2Dodge, for example, it falls through to that test.
    if (key == c.Key(ControlAction::P1Attack) || (key == "Space" && !BoundAnywhere(c, key)))
        return PressHandler(engine, AttackHandlers(1));
    if (key == c.Key(ControlAction::P1Dodge)) return PressHandler(engine, DodgeHandlers(1));
    if (key == c.Key(ControlAction::P2Attack)) return PressHandler(engine, AttackHandlers(2));
    if (key == c.Key(ControlAction::P2Dodge)) return PressHandler(engine, DodgeHandlers(2));
    // Reached only if no attack or dodge is bound to Escape. Standing before the Pause test, it
    // uses the longer list even when Pause is bound to Escape too.
    if (key == "Escape") return PressHandler(engine, kEscape);
    if (key == c.Key(ControlAction::Pause)) return PressHandler(engine, kPauseOrResume);
    return false;
}

}  // namespace topple
