#include "platform/actions.h"

#include "platform/behaviour.h"
#include "platform/engine.h"

namespace topple {

GameObject* ButtonWithAction(const Engine& engine, ButtonAction action, Seat seat) {
    if (action == ButtonAction::None) return nullptr;
    const bool seated = action == ButtonAction::Attack || action == ButtonAction::Dodge;
    GameObject* anySeat = nullptr;
    for (GameObject* o : engine.AllObjects()) {
        if (!o->button || o->destroyed || !o->button->interactable || o->button->action != action) continue;
        const bool ours = o->button->seat == seat;
        if ((seated && !ours) || (!ours && anySeat) || !o->ActiveInHierarchy()) continue;
        // What a finger at its centre would press: not covered by a panel
        // or another button.
        const Affine m = o->WorldMatrix();
        if (engine.ButtonAt(m.tx, m.ty) != o) continue;
        if (ours) return o;
        anySeat = o;
    }
    return anySeat;
}

void SetAction(GameObject& button, ButtonAction action, Seat seat) {
    if (!button.button) button.button.emplace();
    button.button->action = action;
    button.button->seat = seat;
}

bool PressAction(Engine& engine, ButtonAction action, Seat seat) {
    GameObject* o = ButtonWithAction(engine, action, seat);
    return o && engine.PressButton(*o);
}

std::string HandlerName(const ButtonListener* l) {
    if (!l) return "None.None";
    return std::string(l->target ? l->target->ClassName() : "None") + "." + l->method;
}

}  // namespace topple
