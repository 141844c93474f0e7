// What a button does, in the words every input source shares. A scene gives
// each button its action where it builds it (Attack and Dodge for a seat,
// Pause, Resume, Back); the keyboard, the pads and the window's take-over
// press the shown button with the action their bindings name, never a
// handler by its name, so a new screen or a new hand kind is reached by
// keys and pads with no list to edit.
#pragma once

#include <string>

namespace topple {

class Engine;
class GameObject;
struct ButtonListener;

// The two places of a fight: the left fighter (the story's human, player
// 1 of the two-player match, the tutorial's learner) and the right.
enum class Seat { Left, Right };
constexpr int SeatIndex(Seat s) { return s == Seat::Left ? 0 : 1; }
constexpr Seat SeatAt(int index) { return index == 0 ? Seat::Left : Seat::Right; }
constexpr Seat OtherSeat(Seat s) { return s == Seat::Left ? Seat::Right : Seat::Left; }

enum class ButtonAction {
    None,    // a finger's or the focus ring's only
    Attack,  // a seat's fighter attacks
    Dodge,   // a seat's fighter dodges
    Pause,   // a fight pauses
    Resume,  // a paused fight goes on (the pause panel's Resume, the give-up question's No)
    Back,    // a dialog closes, or a menu goes back
};

// Gives a button its action (and, for Attack and Dodge, its seat).
void SetAction(GameObject& button, ButtonAction action, Seat seat = Seat::Left);

// The shown, interactable button with `action` that a finger at its centre
// would press (not covered by a panel or another button): for Attack and
// Dodge, `seat`'s; for the others, `seat`'s if it has one of its own (the
// two-player pause panel has one for each player), else any. Of several,
// the first the scene made. nullptr when there is none.
GameObject* ButtonWithAction(const Engine& engine, ButtonAction action, Seat seat = Seat::Left);
// Presses it as a finger would; false when there is none.
bool PressAction(Engine& engine, ButtonAction action, Seat seat = Seat::Left);

// A button listener's handler as recordings and the headless protocol name
// it: "Class.Method" ("None.None" for a button without one).
std::string HandlerName(const ButtonListener* listener);

}  // namespace topple
