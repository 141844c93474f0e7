// What a gamepad tells the game, in the game's own words: the window loop
// turns the controller events of SDL into these (sdl_app.cpp) and the front
// end decides what each means on the current screen.
#pragma once

namespace topple {

// The controls the game reads. The triggers and the stick arrive as presses:
// a trigger pulled past its half-way point, the stick pushed past half-way
// in one direction (each once, until let go again).
enum class PadControl { South, East, LeftTrigger, RightTrigger, Start, Up, Down, Left, Right };

struct PadEvent {
    enum class Kind { Connected, Disconnected, Pressed };
    Kind kind = Kind::Pressed;
    int pad = 0;  // the pad's id while it stays connected
    PadControl control = PadControl::South;
};

}  // namespace topple
