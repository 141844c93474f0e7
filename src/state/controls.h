// The key and pad bindings the player can change in the title's controls
// panel, kept in the store under "CONTROLS" as one compact text:
//   "Z,X,K,L,Escape|south,east,south,east,start"
// the keys of the five actions, then their pad controls, in ControlAction
// order. A stored text that does not read back exactly (a wrong count, an
// unknown pad control, a key bound twice, a pad's control bound twice)
// gives the defaults.
//
// Fixed besides the bindings: Escape always goes back (and pauses a fight);
// Space also attacks for player 1 and a pad's right and left triggers also
// attack and dodge, unless the key or trigger is bound to another action.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/actions.h"
#include "platform/app/pad_input.h"

namespace topple {

class Store;

enum class ControlAction { P1Attack, P1Dodge, P2Attack, P2Dodge, Pause };
inline constexpr int kControlActions = 5;

struct Controls {
    std::array<std::string, kControlActions> keys;
    std::array<PadControl, kControlActions> pads{};

    const std::string& Key(ControlAction a) const { return keys[static_cast<int>(a)]; }
    PadControl Pad(ControlAction a) const { return pads[static_cast<int>(a)]; }
    bool operator==(const Controls&) const = default;
};

inline constexpr char kControlsKey[] = "CONTROLS";

Controls DefaultControls();
// The stored text of `c`, and back; nullopt for anything that is not one.
std::string FormatControls(const Controls& c);
std::optional<Controls> ParseControls(const std::string& text);

// What the store holds, or the defaults.
Controls LoadControls(const Store& store);
void StoreControls(Store& store, const Controls& c);

// The bindings in force: what the store holds (or the defaults), read
// again only when the stored text changes.
const Controls& CurrentControls(const Store& store);

// The seat an action's pad control is read from; none for Pause (either
// pad's).
std::optional<Seat> SeatOfAction(ControlAction a);
// A seat's Attack and Dodge.
ControlAction AttackOf(Seat seat);
ControlAction DodgeOf(Seat seat);

// Whether a key name can be bound (Escape stays "back", and the stored
// text keeps its separators to itself).
bool BindableKey(const std::string& key);

// Binds `key` to `a`; an action that had it takes `a`'s old key (a swap).
// False, and nothing changes, for a key that cannot be bound or a swap that
// would move Escape off Pause.
bool BindKey(Controls& c, ControlAction a, const std::string& key);
// Binds `control` to `a`; an action of the same pad that had it takes `a`'s
// old control. False, and nothing changes, when Pause (on both pads) and a
// player's action would swap: the other pad could end up with one control
// for two actions.
bool BindPad(Controls& c, ControlAction a, PadControl control);

// The pad control's name in the store and the headless protocol ("south",
// "rt" ...), and back.
const char* PadControlName(PadControl c);
std::optional<PadControl> PadControlNamed(const std::string& name);

}  // namespace topple
