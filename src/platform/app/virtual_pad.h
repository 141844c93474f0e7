// A gamepad made in software (SDL's virtual joysticks), for tests and
// play-testing without hardware: once SDL's game-controller subsystem is up
// (SdlApp::Open), Attach() plugs it in, and the window loop sees it connect,
// be pressed and drop as it would a real one.
#pragma once

#include <string>

#include "platform/app/pad_input.h"

struct _SDL_Joystick;

namespace topple {

class VirtualPad {
public:
    VirtualPad() = default;
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // False with SDL's reason when it cannot be plugged in.
    bool Attach(std::string& error);
    // Holds a control down or lets it go (a trigger pulled all the way, the
    // stick pushed all the way).
    void Hold(PadControl control, bool down);
    // Unplugs it; the pad drops at the window loop's next turn.
    void Detach();
    bool attached() const { return joystick_ != nullptr; }
    // SDL's id of the pad while attached (the id the window loop reports).
    int id() const { return instance_; }

private:
    _SDL_Joystick* joystick_ = nullptr;
    int instance_ = -1;
};

}  // namespace topple
