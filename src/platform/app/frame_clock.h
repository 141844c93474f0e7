// How many fixed 60 Hz simulation steps a displayed frame runs: real time
// gathers in an accumulator and is spent in whole steps, so the game runs at
// the same speed at any refresh rate. A machine that falls far behind runs
// at most `maxSteps` per displayed frame and drops the rest, instead of
// spiralling into ever longer frames.
#pragma once

#include "platform/time.h"

namespace topple {

class FrameClock {
public:
    explicit FrameClock(int maxSteps = 5) : maxSteps_(maxSteps) {}
    // Adds `elapsedSeconds` of real time; returns the steps to run now.
    int Advance(double elapsedSeconds) {
        if (elapsedSeconds > 0) accumulator_ += elapsedSeconds;
        int steps = 0;
        while (accumulator_ + 1e-9 >= kFrameSeconds && steps < maxSteps_) {
            accumulator_ -= kFrameSeconds;
            ++steps;
        }
        if (steps == maxSteps_ && accumulator_ >= kFrameSeconds) accumulator_ = 0;
        return steps;
    }
    // Real time until the next step is due.
    double UntilNextStep() const { return kFrameSeconds - accumulator_; }

private:
    int maxSteps_;
    double accumulator_ = 0;
};

}  // namespace topple
