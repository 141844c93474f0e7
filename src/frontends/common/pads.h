// Gamepads for two: the first pad to connect takes the left seat (the
// story's fighter, player 1 of the two-player match), the second the right
// (player 2).
// A pad that drops frees its seat, and the next pad to connect takes it; a
// third pad waits with no seat. Every press is the press of a shown button,
// as a key's is (keys.h), so it obeys the button's guards and is recorded.
//
// In a fight: south face button or right trigger Attack, east face button or
// left trigger Dodge, Start pauses (and resumes). On menus and panels a
// focus ring marks a button: the d-pad or stick moves it to the nearest
// button that way, south presses it, east goes back (as Escape does). A
// seat's pad that drops while its fighter is on screen pauses the match:
// at once when the pause button is shown, otherwise as soon as it is.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/actions.h"
#include "platform/app/pad_input.h"

namespace topple {

class Engine;
class GameObject;

class GamePads {
public:
    // Name of the focus ring, a child of the focused button.
    static constexpr const char* kFocusName = "PadFocus";

    // A window loop's event; false when it changed nothing in the game.
    bool Handle(Engine& engine, const PadEvent& e);
    bool Connect(Engine& engine, int pad);
    bool Disconnect(Engine& engine, int pad);
    bool Press(Engine& engine, int pad, PadControl control);
    // Called between steps: a pause still owed to a dropped pad.
    void BeforeStep(Engine& engine);

    // The seat of a connected pad; none for a pad that waits, or is not
    // connected.
    std::optional<Seat> SeatOf(int pad) const;
    // The pad in `seat` (none while nobody's sits there), or for no seat
    // every seated pad: where a fighter's rumble goes (SeatPads).
    std::vector<int> PadsOf(std::optional<Seat> seat) const;
    // The button the focus ring marks, or nullptr.
    GameObject* Focused(const Engine& engine) const;

private:
    bool SeatPlaysHere(const Engine& engine, Seat seat) const;
    bool PauseFor(Engine& engine);
    // Moves the ring to `o` (nullptr: takes it away).
    void Focus(Engine& engine, GameObject* o);
    // Keeps the ring on a button that can be pressed, or puts it on one.
    void RefreshFocus(Engine& engine);
    bool MoveFocus(Engine& engine, float dx, float dy);

    std::map<int, std::optional<Seat>> seats_;  // pad -> its seat (none while it waits)
    std::optional<Seat> pauseOwed_;             // whose pad dropped before its match could be paused
    std::string owedScene_;
    uint64_t focusId_ = 0;      // the focused button's object id
};

}  // namespace topple
