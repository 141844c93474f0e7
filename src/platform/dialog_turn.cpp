#include "platform/dialog_turn.h"

#include "platform/engine.h"
#include "platform/fader.h"

namespace topple {

namespace {
// Asked without making a fader: a game that has none is not fading.
bool Fading(const Engine& engine) {
    GameObject* o = engine.FindIncludingInactive("SceneFader");
    const SceneFader* fader = o ? o->GetBehaviour<SceneFader>() : nullptr;
    return fader && fader->fading();
}
}  // namespace

bool DialogMayOpen(Engine& engine) { return !Fading(engine) && !engine.DialogShown(); }

Seq DialogTurn(Engine& engine) {
    if (DialogMayOpen(engine)) co_return;
    co_await WaitUntil([&engine] { return DialogMayOpen(engine); });
}

}  // namespace topple
