// A gamepad made in software (SDL's virtual joysticks), for tests and
// play-testing without hardware: once SDL's game-controller subsystem is up
// (SdlApp::Open), Attach() plugs it in, and the window loop sees it connect,
// be pressed and drop as it would a real one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/pad_input.h"

struct _SDL_Joystick;

namespace topple {

class VirtualPad {
public:
    VirtualPad() = default;
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // False with SDL's reason when it cannot be plugged in. A pad with
    // `motors` rumbles (SDL says so), and keeps what it was told.
    bool Attach(std::string& error, bool motors = false);
    // Holds a control down or lets it go (a trigger pulled all the way, the
    // stick pushed all the way).
    void Hold(PadControl control, bool down);
    // Unplugs it; the pad drops at the window loop's next turn.
    void Detach();
    bool attached() const { return joystick_ != nullptr; }
    // SDL's id of the pad while attached (the id the window loop reports).
    int id() const { return instance_; }

    // The motors' strengths (heavy, light; 0 to 65535) each time SDL set
    // them, the stop once a rumble's time is up included.
    struct Rumble {
        uint16_t strong, light;
        bool operator==(const Rumble&) const = default;
    };
    const std::vector<Rumble>& rumbles() const { return rumbles_; }

private:
    _SDL_Joystick* joystick_ = nullptr;
    int instance_ = -1;
    std::vector<Rumble> rumbles_;
};

}  // namespace topple
