// Sequences: routines of a behaviour that run over several frames and wait
// between their steps. Written as C++20 coroutines so that they read like
// the algorithm they implement:
//
//     Seq Main::RoundText() {
//         co_await Wait(0.5f);
//         co_await WaitUntil([this] { return fader->Done(); });
//         co_await ShowBanner();  // another sequence, run to its end
//         ...
//     }
//
// The first step runs at once, when the sequence is made, up to its first
// wait. The behaviour that owns it (Behaviour::StartSequence) resumes it in
// the frame its wait ends, never in the frame that began the wait:
//
// - Wait(seconds) counts scaled seconds, so a paused game (time scale 0)
//   stands still. A wait of 0 seconds, like NextFrame(), resumes in the next
//   frame.
// - WaitUntil(condition) tests the condition once a frame, from the next
//   frame on, and resumes in the first frame it holds; a condition that
//   already holds when awaited resumes in the next frame, as Wait(0) does.
//   It is tested whatever the time scale: a condition on game state needs no
//   time to pass, so it resumes in a paused game too.
// - co_await of another sequence (`co_await Banner()`, or spelled
//   `co_await Child(Banner())`) runs it as a part of this one: its first
//   step runs at once, its waits follow the same rules, and this sequence
//   continues in the very frame it ends. A child that ends in its first step
//   does not suspend its parent at all, like a plain call. The child is
//   destroyed with its parent (stopped, or its behaviour gone).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/compat/coroutine.h"

namespace topple {

class Behaviour;
class Child;

class Seq {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    Seq() = default;
    explicit Seq(Handle h) : h_(h) {}
    Seq(Seq&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Seq& operator=(Seq&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Seq(const Seq&) = delete;
    Seq& operator=(const Seq&) = delete;
    ~Seq() { Reset(); }

    bool Done() const { return !h_ || h_.done(); }
    // Ends the sequence where it stands (its locals are destroyed).
    void Reset() {
        if (h_) std::exchange(h_, {}).destroy();
    }

    // Awaiting a sequence runs it as a child (see Child).
    Child operator co_await() && noexcept;

private:
    friend class Behaviour;
    friend class Child;
    Handle h_;
};

struct Seq::promise_type {
    // What the sequence awaits at its current suspension.
    enum class Awaits { Time, Condition, Child };
    Awaits awaits = Awaits::Time;
    float waitSeconds = 0;
    std::function<bool()> condition;
    Seq child;
    // When it may resume, filled in by the behaviour that drives it.
    double wakeAt = 0;
    uint64_t notBefore = 0;

    Seq get_return_object() { return Seq(Handle::from_promise(*this)); }
    co::suspend_never initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
};

// Awaiters have user-provided constructors on purpose: g++ 12 mishandles
// brace-initialised aggregate temporaries inside a co_await operand. For the
// same reason what they carry is moved into the promise as soon as they
// suspend.
class Wait {
public:
    explicit Wait(float seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const noexcept {
        h.promise().awaits = Seq::promise_type::Awaits::Time;
        h.promise().waitSeconds = seconds_;
    }
    void await_resume() const noexcept {}

private:
    float seconds_;
};

class NextFrame {
public:
    NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const noexcept {
        h.promise().awaits = Seq::promise_type::Awaits::Time;
        h.promise().waitSeconds = 0;
    }
    void await_resume() const noexcept {}
};

// Inside a co_await operand, a lambda must not capture anything with a
// destructor by value (g++ 12 destroys such captures twice): capture by
// reference or `this`, or build the std::function before the co_await.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) noexcept {
        h.promise().awaits = Seq::promise_type::Awaits::Condition;
        h.promise().condition = std::move(condition_);
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> condition_;
};

class Child {
public:
    explicit Child(Seq&& seq) noexcept : seq_(std::move(seq)) {}
    // A child that ended in its first step lets the parent go straight on.
    bool await_ready() const noexcept { return seq_.Done(); }
    void await_suspend(Seq::Handle h) noexcept {
        h.promise().awaits = Seq::promise_type::Awaits::Child;
        h.promise().child = std::move(seq_);
    }
    void await_resume() const noexcept {}

private:
    Seq seq_;
};

inline Child Seq::operator co_await() && noexcept { return Child(std::move(*this)); }

}  // namespace topple
