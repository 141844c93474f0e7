#include "platform/behaviour.h"

#include "platform/engine.h"
#include "platform/errors.h"

namespace topple {

Behaviour::~Behaviour() {
    // Sequences end with their behaviour.
    sequences_.clear();
}

Engine& Behaviour::engine() const { return object_->engine(); }

void Behaviour::Track(Running& r) {
    const Time& t = engine().time;
    r.wakeAt = t.scaledTime + r.seq.WaitSeconds();
    r.notBefore = t.frameCount + 1;
}

void Behaviour::StartSequence(const std::string& name, Seq seq) {
    if (seq.Done()) return;  // ran to its end in its first step
    Running r{name, std::move(seq), 0, 0};
    Track(r);
    sequences_.push_back(std::move(r));
}

size_t Behaviour::RunningSequences() const {
    size_t n = 0;
    for (const auto& r : sequences_)
        if (!r.seq.Done()) ++n;
    return n;
}

void Behaviour::Invoke(const std::string& method, float delay) {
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

void Behaviour::BindButton(GameObject& buttonObject, const std::string& method, std::optional<int> arg) {
    if (!buttonObject.button) buttonObject.button.emplace();
    buttonObject.button->onClick.push_back({this, method, arg});
}

// Waits compare against accumulated scaled time with a small tolerance, so a
// wait of 0.5 s resumes after exactly 30 frames at 60 Hz.
constexpr double kTimeEpsilon = 1e-6;

void Behaviour::AdvanceSequences() {
    const Time& t = engine().time;
    // Sequences started while this runs (from a resumed one) are appended
    // and wait for the next frame, so index-based iteration is safe.
    for (size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].seq.Done()) continue;
        if (t.frameCount < sequences_[i].notBefore) continue;
        if (t.scaledTime + kTimeEpsilon < sequences_[i].wakeAt) continue;
        sequences_[i].seq.Resume();
        if (i < sequences_.size() && !sequences_[i].seq.Done()) Track(sequences_[i]);
    }
    std::erase_if(sequences_, [](const Running& r) { return r.seq.Done(); });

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
