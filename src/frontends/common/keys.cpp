#include "frontends/common/keys.h"

#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"

namespace topple {

namespace {

struct Binding {
    const char* key;
    std::vector<const char*> handlers;  // "Class.Method", tried in order
};

const std::vector<Binding>& Bindings() {
    static const std::vector<Binding> b = {
        {"Z", {"PlayerHand.PushAtkBtn", "TutoPlayerHand.PushAtkBtn"}},
        {"Space", {"PlayerHand.PushAtkBtn", "TutoPlayerHand.PushAtkBtn"}},
        {"X", {"PlayerHand.PushAvoidBtn", "TutoPlayerHand.PushAvoidBtn"}},
        {"A", {"VSPlayerHand.PushAtkBtn"}},
        {"S", {"VSPlayerHand.PushAvoidBtn"}},
        {"K", {"VSEnemyHand.PushAtkBtn"}},
        {"L", {"VSEnemyHand.PushAvoidBtn"}},
        // Escape is "back": it leaves an open pause panel (resume, or cancel
        // the give-up question), else pauses a fight, else closes a menu's
        // dialog, else goes back a menu.
        {"Escape", {"Main.PushReStartBtn", "VSMain.PushReStartBtn", "Main.PushPauseBtn", "VSMain.PushPauseBtn",
                    "PlayerSelect.ModalNGBtn", "DifficultySelect.CloseModal", "*.PushBackBtn", "*.BackBtn"}},
    };
    return b;
}

bool Matches(const ButtonListener& l, const std::string& handler) {
    if (!l.target) return false;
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
    for (const char* handler : handlers)
        if (GameObject* o = ShownWith(engine, handler)) return engine.PressButton(*o);
    return false;
}

bool HandlerShown(const Engine& engine, const char* handler) { return ShownWith(engine, handler) != nullptr; }

bool PressKey(Engine& engine, const std::string& key) {
    for (const Binding& b : Bindings())
        if (key == b.key) return PressHandler(engine, b.handlers);
    return false;
}

}  // namespace topple
