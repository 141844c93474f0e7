#include "platform/behaviour.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/errors.h"

namespace topple {

Behaviour::~Behaviour() {
    // Sequences end with their behaviour.
    sequences_.clear();
}

Engine& Behaviour::engine() const { return object_->engine(); }

// A sequence just suspended: it may resume from the next frame on, a timed
// wait once its scaled seconds have passed. A child it awaits has just run
// its first step, and so have the children below it.
void Behaviour::Track(Seq::Handle h, const Time& t) {
    Seq::promise_type& p = h.promise();
    p.wakeAt = t.scaledTime + p.waitSeconds;
    p.notBefore = t.frameCount + 1;
    if (p.awaits == Seq::promise_type::Awaits::Child) Track(p.child.h_, t);
}

void Behaviour::StartSequence(const std::string& name, Seq seq) {
    if (seq.Done()) return;  // ran to its end in its first step
    Track(seq.h_, engine().time);
    sequences_.push_back(std::make_unique<Running>(Running{name, std::move(seq)}));
}

void Behaviour::StopSequences(const std::string& name) {
    for (const auto& r : sequences_)
        if (r->name == name) r->stopped = true;
    // While sequences are being resumed one of these may be the one running:
    // they go once the frame's resuming is over.
    if (!advancing_) RemoveEndedSequences();
}

void Behaviour::RemoveEndedSequences() {
    auto ended = [](const std::unique_ptr<Running>& r) { return r->stopped || r->seq.Done(); };
    if (std::none_of(sequences_.begin(), sequences_.end(), ended)) return;
    std::vector<std::unique_ptr<Running>> kept, gone;
    for (auto& r : sequences_) (ended(r) ? gone : kept).push_back(std::move(r));
    sequences_ = std::move(kept);
    // `gone` is destroyed here, with the list already whole again: the
    // locals of a sequence may reach this behaviour as they are destroyed.
}

size_t Behaviour::RunningSequences() const {
    return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(), [](const auto& r) {
        return !r->stopped && !r->seq.Done();
    }));
}

size_t Behaviour::RunningSequences(const std::string& name) const {
    return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(), [&](const auto& r) {
        return r->name == name && !r->stopped && !r->seq.Done();
    }));
}

void Behaviour::AddHandler(const std::string& name, std::string key, Handler h) {
    handlers_[name] = std::move(h);
    names_[std::move(key)] = name;
}

std::string Behaviour::NameOf(const std::string& key) const {
    auto it = names_.find(key);
    if (it != names_.end()) return it->second;
    ReportProgrammerError(std::string(ClassName()) + ": a handler named by its member was never registered");
    return {};
}

void Behaviour::InvokeNamed(const std::string& method, float delay) {
    if (method.empty()) return;  // reported by NameOf
    if (!HasHandler(method)) {
        ReportProgrammerError(std::string(ClassName()) + " has no method " + method + " to call later");
        return;
    }
    const Time& t = engine().time;
    delayed_.push_back({method, t.scaledTime + delay, t.frameCount + 1});
}

bool Behaviour::CallHandler(const std::string& method, std::optional<int> arg) {
    auto it = handlers_.find(method);
    if (it == handlers_.end()) {
        ReportProgrammerError(std::string(ClassName()) + " has no handler " + method);
        return false;
    }
    Handler h = it->second;  // the handler may re-register itself
    h(arg);
    return true;
}

void Behaviour::BindNamed(GameObject& buttonObject, const std::string& method, std::optional<int> arg) {
    if (method.empty()) return;  // reported by NameOf
    if (!buttonObject.button) buttonObject.button.emplace();
    buttonObject.button->onClick.push_back({this, method, arg});
}

// Waits compare against accumulated scaled time with a small tolerance, so a
// wait of 0.5 s resumes after exactly 30 frames at 60 Hz.
constexpr double kTimeEpsilon = 1e-6;

// Resumes `h` if what it awaits has come. A sequence awaiting a child polls
// the child instead and continues in the frame the child ends. Nothing of
// `root` is resumed once it is stopped, even half way down.
void Behaviour::Poll(Seq::Handle h, const Time& t, const Running& root) {
    using Awaits = Seq::promise_type::Awaits;
    Seq::promise_type& p = h.promise();
    switch (p.awaits) {
        case Awaits::Time:
            if (t.frameCount < p.notBefore || t.scaledTime + kTimeEpsilon < p.wakeAt) return;
            break;
        case Awaits::Condition:
            if (t.frameCount < p.notBefore || !p.condition()) return;
            p.condition = nullptr;
            break;
        case Awaits::Child:
            if (!p.child.Done()) Poll(p.child.h_, t, root);
            if (!p.child.Done()) return;
            p.child.Reset();
            break;
    }
    if (root.stopped) return;
    h.resume();
    if (!h.done()) Track(h, t);
}

void Behaviour::AdvanceSequences() {
    const Time& t = engine().time;
    // A resumed sequence may start others (appended; they wait for the next
    // frame) or stop some (marked, removed below), so the list is walked by
    // index and nothing leaves it until the walk is over.
    const bool outer = advancing_;
    advancing_ = true;
    for (size_t i = 0; i < sequences_.size(); ++i) {
        const Running& r = *sequences_[i];
        if (!r.stopped && !r.seq.Done()) Poll(r.seq.h_, t, r);
    }
    advancing_ = outer;
    if (!advancing_) RemoveEndedSequences();

    for (size_t i = 0; i < delayed_.size();) {
        if (t.frameCount >= delayed_[i].notBefore && t.scaledTime + kTimeEpsilon >= delayed_[i].at) {
            const std::string method = delayed_[i].method;
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
            CallHandler(method, std::nullopt);
        } else {
            ++i;
        }
    }
}

}  // namespace topple
