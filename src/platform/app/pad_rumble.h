// The pads' rumble through SDL's game controllers (the window loop opens
// them, sdl_app.cpp): a pad rumbles when SDL says it has the motors. The
// browser build's SDL has none; its pads rumble through the page
// (web_haptics.h).
#pragma once

#include "platform/haptics.h"

namespace topple {

class SdlPadMotors final : public PadMotors {
public:
    bool Rumbles(int pad) const override;
    void Rumble(int pad, const PulseShape& shape) override;
};

}  // namespace topple
