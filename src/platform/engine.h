// The engine: scenes by name, the objects of the current scene and those
// that survive scene loads, and the fixed 60 Hz frame that drives
// behaviours, sequences, delayed calls, tweens and trigger contacts.
//
// One frame (Step):
//   1. a requested scene load happens (old scene destroyed, new one built,
//      Awake for its behaviours);
//   2. the service point: what the ad SDK and the HTTP client reported since
//      the last one reaches the game, ad events to their listeners in the
//      order reported, then HTTP results to their requests (Ready from
//      here on). Nothing they report reaches the game at any other moment:
//      what they report after this point waits for the next frame's;
//   3. Start for behaviours that have not started;
//   4. trigger contacts that began since the last frame are reported;
//   5. Update of every enabled behaviour on an active object, scene order;
//   6. the calls queued with AfterUpdate run, once each, in the order
//      queued: what must wait until every behaviour has had its frame (the
//      hands' limit crossings of the frame are judged together here). An
//      empty queue costs nothing;
//   7. sequences and delayed calls whose wait has passed resume;
//   8. tweens advance;
//   9. destroyed objects are removed, music is synced to the audio backend.
// Button presses and application pause/resume arrive between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/pad_input.h"
#include "platform/audio/audio_model.h"
#include "platform/behaviour.h"
#include "platform/debug_log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/render/draw_list.h"
#include "platform/screen.h"
#include "platform/services/ad_service.h"
#include "platform/services/http_service.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/haptics.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/trigger.h"
#include "platform/tween.h"

namespace topple {

class Engine;

// What reaches the game from outside, for recordings and replays: presses
// and pause notifications made between frames (never those the game makes
// itself inside a frame), and the frame's edges.
class EngineTap {
public:
    virtual ~EngineTap() = default;
    // Before a frame runs: time.frameCount is still the last frame's.
    virtual void BeforeFrame(Engine&) {}
    // After a frame, before onFrameEnd.
    virtual void AfterFrame(Engine&) {}
    // A button pressed from outside, just before its handlers run.
    virtual void Pressed(Engine&, GameObject&) {}
    virtual void Paused(Engine&, bool /*paused*/) {}
};

// See Engine::capture.
class InputCapture {
public:
    virtual ~InputCapture() = default;
    // True when the key or control was taken.
    virtual bool TakeKey(const std::string& key) = 0;
    virtual bool TakePad(PadControl control) = 0;
};

struct EngineOptions {
    uint64_t seed = 1;
    std::string language = "en";
    int64_t startLocalSeconds = 0;
    std::unique_ptr<StoreBackend> store;  // memory when empty
    AudioBackend* audio = nullptr;        // silent when empty
    std::unique_ptr<AdBackend> ads;       // no ads when empty
    std::unique_ptr<HttpBackend> http;    // no network when empty
    std::unique_ptr<HapticsBackend> haptics;  // nothing vibrates when empty
    PictureWorker::Decode decodePicture;  // DecodePicture when empty (a test may hold a decode)
    Settings settings;
    bool debugLog = false;                // debug log lines also go to stderr
    bool developer = false;               // started with --debug: the developer aids are there
    bool touchLayout = false;             // SystemServices::touchLayout
    DevicePlatform platform = DevicePlatform::Android;  // SystemServices::platform
    bool prefersReducedMotion = false;    // SystemServices::prefersReducedMotion
};

class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;
    // A template object: builds a fresh copy under `parent`.
    using Prefab = std::function<GameObject&(Engine&, GameObject* parent)>;

    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder build);
    bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    // The names of the registered scenes, in alphabetical order.
    std::vector<std::string> SceneNames() const;
    // Load a scene afresh at the start of the next frame. An unknown name is
    // a programmer error (reported, false); names from outside are checked
    // with HasScene first.
    bool LoadScene(const std::string& name);
    // Load now (start-up, tests).
    bool LoadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    uint64_t sceneLoads() const { return sceneLoads_; }

    // Objects.
    GameObject& CreateObject(const std::string& name, GameObject* parent = nullptr);
    GameObject& CreateUIObject(const std::string& name, GameObject* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, GameObject* parent = nullptr) { return prefab(*this, parent); }
    void Destroy(GameObject* o);
    void DontDestroyOnLoad(GameObject& o);
    // Finds an active object by name (persistent objects included).
    GameObject* Find(const std::string& name) const;
    GameObject* FindIncludingInactive(const std::string& name) const;
    // Every object in scene order: roots in creation order, each followed by
    // its children, depth first; persistent objects first.
    std::vector<GameObject*> AllObjects() const;

    // The frame.
    void Step();
    // Queues `call` to run once right after the frame's Update pass, before
    // sequences resume: during Update, this frame's; at any other moment,
    // the next one's. A call queued by a queued call runs in the same pass,
    // after the others. A scene load drops the calls still queued (they
    // belong to the scene that queued them).
    void AfterUpdate(std::function<void()> call) { afterUpdate_.push_back(std::move(call)); }
    void ApplicationPause(bool paused);
    // The application was away: the clocks move on, no frame runs.
    void AdvanceClocks(double seconds) { time.realtimeSinceStartup += seconds; }
    // The local wall clock, in seconds (see ToEpochSeconds).
    double LocalNowSeconds() const { return static_cast<double>(system.startLocalSeconds) + time.realtimeSinceStartup; }

    // Buttons.
    // Presses a button as a finger would: nothing happens (false) when the
    // object is hidden, has no button, or the button is not interactable.
    // Otherwise it plays the button's sound (UIButton::sound), then calls
    // its handlers. A listener naming a handler its target lacks is a
    // programmer error.
    bool PressButton(GameObject& o);
    // While a replay plays it alone presses buttons and pauses the game:
    // presses and notifications from the player or the window are dropped.
    void HoldOutsideInput(bool held) { outsideHeld_ = held; }
    bool outsideInputHeld() const { return outsideHeld_; }
    // A replay's own press and notification, taken while outside input is held.
    bool ReplayPress(GameObject& o);
    void ReplayPause(bool paused);
    // The topmost active button under a canvas point, or nullptr.
    GameObject* ButtonAt(float canvasX, float canvasY) const;
    // Whether a dialog (GameObject::dialog) of the scene or a persistent
    // one is shown.
    bool DialogShown() const;
    // Shown UI objects back to front: canvases by order, each depth first.
    std::vector<GameObject*> UiInDrawOrder() const;
    // A screen that takes the next key or pad control for itself (the
    // controls panel waiting for one), or nullptr: keys and pads ask it
    // first. Set and cleared by that screen; not owned.
    InputCapture* capture = nullptr;

    // The screen. system.screenWidth/Height and system.safeArea are the
    // game's screen in pixels, upright, and system.screenTurn how it is
    // turned on the output; the front end keeps them up to date.
    // SetScreen changes them between frames and tells every behaviour
    // (OnScreenChange), so what fits itself to the screen does so before
    // the next picture. The safe area is clamped to the screen.
    void SetScreen(int widthPx, int heightPx, SafeAreaRect safe, ScreenTurn turn = ScreenTurn::None);
    // The scene may be shown turned a quarter on a landscape screen (the
    // two-player match on a phone lying between its players); the front
    // end decides whether it is. Set by the scene's builder, cleared at
    // every scene load.
    bool turnable = false;
    // The game's whole screen and its safe area in canvas units: the 720 x
    // 1280 canvas fitted inside the screen, centred (ScreenFit).
    CanvasRect ScreenRect() const;
    CanvasRect SafeRect() const;

    DrawList BuildDrawList() const;
    // The world camera: canvas units per world unit, view centre.
    float worldScale = kWorldToCanvas;
    // Moves what the world camera shows in front of the scene's backdrop
    // (world sprites of an order above kBackdropOrder), canvas units, at draw
    // time only (a screen shake): the scene's objects stay where they are,
    // and the backdrop, the largest picture of a scene, stays kept as it was
    // drawn. A scene load sets it back to 0.
    Vec2 cameraOffset;
    Color clearColor{0.08f, 0.09f, 0.12f, 1};

    Time time;
    // The fight's random source (the computer's decisions, time-up ties,
    // the extra stage's chance); part of the fight's checksum.
    Random random;
    // The random source of presentation alone (confetti, fireworks and
    // every effect after them), seeded from the same seed: however many
    // pieces fly, the fight draws the same numbers.
    Random effectsRandom;
    Store store;
    AudioModel audio;
    Haptics haptics;
    // The player's "Reduce motion": no screen shake and no flash, and the
    // celebrations thinned to a few slow pieces. Set from the store at
    // start and by the settings panel; only presentation reads it, so it
    // never changes the fight.
    bool reduceMotion = false;
    TweenSystem tweens;
    TriggerSystem triggers;
    SystemServices system;
    Settings settings;
    // Started with --debug: the developer aids (the title's developer
    // buttons) are there. Never in a player's game.
    bool developer = false;
    AdService ads;
    HttpService http;
    DebugLog debugLog;

    // Called after every frame (front ends hook diagnostics here).
    std::function<void(Engine&)> onFrameEnd;
    // The recorder or the replay of this session, if any; not owned.
    EngineTap* tap = nullptr;

private:
    friend class GameObject;
    friend class Behaviour;
    void DoLoad(const std::string& name);
    void AwakeAndStart(const std::vector<GameObject*>& objs);
    void RemoveDestroyed();
    void RunAfterUpdate();
    void Unlink(GameObject* o);
    void DestroyTree(GameObject* o);
    void Collect(GameObject* o, std::vector<GameObject*>& out) const;

    std::map<std::string, SceneBuilder> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    bool loadPending_ = false;
    uint64_t sceneLoads_ = 0;
    uint64_t nextId_ = 1;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<GameObject*> roots_;
    std::vector<std::function<void()>> afterUpdate_;
    bool building_ = false;
    bool inFrame_ = false;
    bool outsideHeld_ = false;
    bool replaying_ = false;
};

}  // namespace topple
