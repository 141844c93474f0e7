// Behaviours: the game's code attached to scene objects. The engine calls
// them at scene start, every frame, on trigger contact, on application pause
// and resume, and when a button bound to one of their handlers is pressed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/time.h"

namespace topple {

class Engine;

class Behaviour {
public:
    virtual ~Behaviour();
    // The class name under which handlers are named ("PlayerHand").
    virtual const char* ClassName() const = 0;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The screen's size or safe area changed between frames (Engine::SetScreen).
    virtual void OnScreenChange() {}

    GameObject& gameObject() const { return *object_; }
    Engine& engine() const;
    bool enabled = true;

    // Start a sequence; its first step has already run when this returns.
    // `name` is the method name, used to stop it and for inspection.
    void StartSequence(const std::string& name, Seq seq);
    // Stops every running sequence of that name, with its children. Safe
    // from inside a sequence: a sequence that stops itself (or one of the
    // same name) runs on to its next wait and never resumes. A sequence in
    // its first step is not running yet, so it does not stop itself.
    void StopSequences(const std::string& name);
    size_t RunningSequences() const;
    size_t RunningSequences(const std::string& name) const;

    // Call one of this behaviour's own registered methods after `delay`
    // scaled seconds. The method must be registered by then.
    void Invoke(const std::string& method, float delay);

    // Handlers callable by name: button handlers and delayed calls.
    using Handler = std::function<void(std::optional<int>)>;
    void RegisterHandler(const std::string& method, Handler h) { handlers_[method] = std::move(h); }
    void RegisterHandler(const std::string& method, std::function<void()> h) {
        handlers_[method] = [h = std::move(h)](std::optional<int>) { h(); };
    }
    bool HasHandler(const std::string& method) const { return handlers_.count(method) != 0; }
    // Calls a registered handler; calling one that is not registered is a
    // programmer error (reported, false).
    bool CallHandler(const std::string& method, std::optional<int> arg);

    // Bind a button on `buttonObject` to one of this behaviour's handlers.
    void BindButton(GameObject& buttonObject, const std::string& method,
                    std::optional<int> arg = std::nullopt);

private:
    friend class GameObject;
    friend class Engine;
    struct Running {
        std::string name;
        Seq seq;
        bool stopped = false;  // destroyed once nothing of it is running
    };
    struct Delayed {
        std::string method;
        double at;
        uint64_t notBefore;
    };
    static void Track(Seq::Handle h, const Time& t);
    static void Poll(Seq::Handle h, const Time& t, const Running& root);
    void AdvanceSequences();
    void RemoveEndedSequences();

    GameObject* object_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool advancing_ = false;  // sequences of this behaviour are being resumed
    // Held by pointer: a resumed sequence may start another, and the one
    // running must stay where it is.
    std::vector<std::unique_ptr<Running>> sequences_;
    std::vector<Delayed> delayed_;
    std::map<std::string, Handler> handlers_;
};

template <class T, class... Args>
T& GameObject::AddBehaviour(Args&&... args) {
    auto b = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *b;
    AttachBehaviour(std::move(b));
    return ref;
}

template <class T>
T* GameObject::GetBehaviour() const {
    for (const auto& b : behaviours_)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
}

}  // namespace topple
