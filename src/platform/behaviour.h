// Behaviours: the game's code attached to scene objects. The engine calls
// them at scene start, every frame, on trigger contact, on application pause
// and resume, and when a button bound to one of their handlers is pressed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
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
    // A sequence of this behaviour's own, named once with its member; it is
    // then started and stopped by the member.
    template <class T, class... P>
    void RegisterSequence(const std::string& name, Seq (T::*m)(P...)) {
        names_[MemberKey(m)] = name;
    }
    template <class T, class... P, class... A>
    void StartSequence(Seq (T::*m)(P...), A&&... args) {
        T* self = static_cast<T*>(this);
        StartSequence(NameOf(MemberKey(m)), (self->*m)(std::forward<A>(args)...));
    }
    template <class T, class... P>
    void StopSequences(Seq (T::*m)(P...)) {
        StopSequences(NameOf(MemberKey(m)));
    }
    // Stops every running sequence of that name, with its children. Safe
    // from inside a sequence: a sequence that stops itself (or one of the
    // same name) runs on to its next wait and never resumes. A sequence in
    // its first step is not running yet, so it does not stop itself.
    void StopSequences(const std::string& name);
    size_t RunningSequences() const;
    size_t RunningSequences(const std::string& name) const;

    // Handlers: a behaviour registers each once, with its name (what a
    // button's listener, a recording and the headless protocol keep) and
    // its member. Buttons and delayed calls then name the member, so the
    // compiler checks them; the name is found from the member, and a member
    // never registered is a programmer error where it is used.
    template <class T>
    void RegisterHandler(const std::string& name, void (T::*m)()) {
        T* self = static_cast<T*>(this);
        AddHandler(name, MemberKey(m), [self, m](std::optional<int>) { (self->*m)(); });
    }
    // A handler that takes the button's int argument (nullopt without one).
    template <class T>
    void RegisterHandler(const std::string& name, void (T::*m)(std::optional<int>)) {
        T* self = static_cast<T*>(this);
        AddHandler(name, MemberKey(m), [self, m](std::optional<int> a) { (self->*m)(a); });
    }
    // The same, with `withoutArgument` for a call that has none.
    template <class T>
    void RegisterHandler(const std::string& name, void (T::*m)(int), int withoutArgument) {
        T* self = static_cast<T*>(this);
        AddHandler(name, MemberKey(m), [self, m, withoutArgument](std::optional<int> a) {
            (self->*m)(a.value_or(withoutArgument));
        });
    }
    // Binds a button on `buttonObject` to one of this behaviour's handlers.
    template <class M>
    void BindButton(GameObject& buttonObject, M member, std::optional<int> arg = std::nullopt) {
        BindNamed(buttonObject, NameOf(MemberKey(member)), arg);
    }
    // Calls one of this behaviour's handlers after `delay` scaled seconds.
    template <class M>
    void Invoke(M member, float delay) {
        InvokeNamed(NameOf(MemberKey(member)), delay);
    }

    using Handler = std::function<void(std::optional<int>)>;
    bool HasHandler(const std::string& method) const { return handlers_.count(method) != 0; }
    // Calls a registered handler by its name (a button's listener); calling
    // one that is not registered is a programmer error (reported, false).
    bool CallHandler(const std::string& method, std::optional<int> arg);

private:
    friend class GameObject;
    friend class Engine;
    // A member's identity: its type and its bytes (members of one type are
    // the same member exactly when their representations are equal).
    template <class M>
    static std::string MemberKey(M member) {
        std::string key = typeid(M).name();
        key.append(reinterpret_cast<const char*>(&member), sizeof member);
        return key;
    }
    void AddHandler(const std::string& name, std::string key, Handler h);
    // The registered name of a member; a programmer error (and an empty
    // name, which nothing answers) when it was never registered.
    std::string NameOf(const std::string& key) const;
    void BindNamed(GameObject& buttonObject, const std::string& method, std::optional<int> arg);
    void InvokeNamed(const std::string& method, float delay);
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
    std::map<std::string, std::string> names_;  // member key -> handler name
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
