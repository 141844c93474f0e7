// One dialog at a time. A dialog marks its root (GameObject::dialog: a
// cover that dims the screen, the save notice); one the player opens with
// a tap can only open on a clear screen, since a shown cover takes every
// touch outside its panel. What opens a dialog by itself (a screen's
// announcements at its start, a promotion whose picture has arrived) waits
// its turn instead: until no other dialog is shown and no scene fade is
// under way, so it never opens over another dialog, under a fade-in or on
// a screen being left.
#pragma once

#include "platform/sequence.h"

namespace topple {

class Engine;

// Whether a dialog may open by itself now.
bool DialogMayOpen(Engine& engine);

// In a sequence, `co_await DialogTurn(engine)` goes straight on when a
// dialog may open, and otherwise in the first frame one may.
Seq DialogTurn(Engine& engine);

}  // namespace topple
