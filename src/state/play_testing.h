// Aids for automated play-testing, set through the headless protocol: they
// let a test take the computer out of a fight so that a scripted press is
// never refused because a computer hit landed first. Process-wide, like the
// shared state, and off unless a test turns them on.
#pragma once

namespace topple {

struct PlayTesting {
    // The computer opponents make no decisions (their hands still take hits
    // and keep their balance).
    bool computerHeld = false;
};

PlayTesting& PlayTest();

}  // namespace topple
