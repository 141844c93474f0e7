// The window tests open SDL's window and sound on its dummy drivers unless
// the run names others, so they need no display or sound device. A test's
// first member, so it is in place before anything opens SDL.
#pragma once

#include <stdlib.h>

namespace topple {

struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

}  // namespace topple
