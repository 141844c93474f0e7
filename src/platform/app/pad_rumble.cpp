#include "platform/app/pad_rumble.h"

#include <SDL.h>

#include <algorithm>

namespace topple {

namespace {
Uint16 Motor(float strength) { return static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 65535.f + 0.5f); }
}  // namespace

bool SdlPadMotors::Rumbles(int pad) const {
    SDL_GameController* c = SDL_GameControllerFromInstanceID(static_cast<SDL_JoystickID>(pad));
    return c && SDL_GameControllerHasRumble(c);
}

void SdlPadMotors::Rumble(int pad, const PulseShape& shape) {
    SDL_GameController* c = SDL_GameControllerFromInstanceID(static_cast<SDL_JoystickID>(pad));
    if (!c) return;
    // SDL stops the motors itself once the time is up.
    SDL_GameControllerRumble(c, Motor(shape.strong), Motor(shape.light), static_cast<Uint32>(shape.ms));
}

}  // namespace topple
