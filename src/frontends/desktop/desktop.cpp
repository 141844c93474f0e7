// The desktop front end: the portrait screen in a window, letterboxed at any
// size, with touch, the mouse as a finger, and the keyboard.
#include <cstdio>

#include "frontends/common/options.h"

int RunDesktop(const topple::Options& options) {
    (void)options;
    std::fprintf(stderr, "topple: the window front end is being assembled; use --headless\n");
    return 1;
}
