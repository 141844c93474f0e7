// Sequences: routines of a behaviour that run over several frames and wait
// between their steps. Written as C++20 coroutines so that they read like
// the algorithm they implement:
//
//     Seq Main::RoundText() {
//         co_await Wait(0.5f);
//         ...
//     }
//
// The first step runs at once, when the sequence is started, up to its first
// wait. Waits count scaled seconds, so a paused game (time scale 0) stands
// still. A wait of 0 seconds, like NextFrame(), resumes in the next frame.
#pragma once

#include <exception>
#include <string>

#include "platform/compat/coroutine.h"

namespace topple {

class Seq {
public:
    struct promise_type {
        // What the sequence asked for at its last suspension.
        float waitSeconds = 0;
        Seq get_return_object() { return Seq(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_never initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Seq() = default;
    explicit Seq(Handle h) : h_(h) {}
    Seq(Seq&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Seq& operator=(Seq&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Seq(const Seq&) = delete;
    Seq& operator=(const Seq&) = delete;
    ~Seq() { Reset(); }

    bool Done() const { return !h_ || h_.done(); }
    float WaitSeconds() const { return h_ ? h_.promise().waitSeconds : 0.f; }
    void Resume() {
        if (h_ && !h_.done()) h_.resume();
    }
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

// Awaiters have user-provided constructors on purpose: g++ 12 mishandles
// brace-initialised aggregate temporaries inside a co_await operand.
class Wait {
public:
    explicit Wait(float seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const noexcept { h.promise().waitSeconds = seconds_; }
    void await_resume() const noexcept {}

private:
    float seconds_;
};

class NextFrame {
public:
    NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const noexcept { h.promise().waitSeconds = 0; }
    void await_resume() const noexcept {}
};

}  // namespace topple
