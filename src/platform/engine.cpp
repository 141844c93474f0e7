#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"

namespace topple {

namespace {
// The effects' seed: the game's seed moved to another stream, so the two
// sources never draw the same numbers.
uint64_t EffectsSeed(uint64_t seed) { return seed ^ 0xC3A5C85C97CB3127ull; }
}  // namespace

Engine::Engine(EngineOptions options)
    : random(options.seed),
      effectsRandom(EffectsSeed(options.seed)),
      store(std::move(options.store)),
      audio(options.audio),
      haptics(std::move(options.haptics)),
      ads(std::move(options.ads)),
      http(std::move(options.http), std::move(options.decodePicture)) {
    system.language = options.language;
    system.startLocalSeconds = options.startLocalSeconds;
    system.touchLayout = options.touchLayout;
    system.platform = options.platform;
    system.prefersReducedMotion = options.prefersReducedMotion;
    settings = options.settings;
    debugLog.toStderr = options.debugLog;
    developer = options.developer;
}

Engine::~Engine() {
    // Behaviours may touch the engine while they are destroyed; keep it whole.
    objects_.clear();
}

void Engine::RegisterScene(const std::string& name, SceneBuilder build) { scenes_[name] = std::move(build); }

std::vector<std::string> Engine::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, build] : scenes_) names.push_back(name);
    return names;
}

bool Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        ReportProgrammerError("there is no scene \"" + name + "\"");
        return false;
    }
    // Only one request is kept: a second call before the next frame replaces the first.
    pendingScene_ = name;
    loadPending_ = true;
    return true;
}

bool Engine::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        ReportProgrammerError("there is no scene \"" + name + "\"");
        return false;
    }
    // An immediate load also cancels a load still waiting for the next frame.
    loadPending_ = false;
    DoLoad(name);
    return true;
}

void Engine::DoLoad(const std::string& name) {
    afterUpdate_.clear();  // the old scene's calls go with it
    cameraOffset = {};     // and a shake of its own
    for (GameObject* r : std::vector<GameObject*>(roots_))
        if (!r->persistent) DestroyTree(r);
    RemoveDestroyed();
    sceneName_ = name;
    ++sceneLoads_;
    turnable = false;
    const size_t firstNew = objects_.size();
    building_ = true;
    scenes_.at(name)(*this);
    building_ = false;
    std::vector<GameObject*> fresh;
    for (size_t i = firstNew; i < objects_.size(); ++i) fresh.push_back(objects_[i].get());
    AwakeAndStart(fresh);
}

// Calls Awake only; Start waits for the Start pass in Step. The flag is set before the call, so no
// behaviour wakes twice, and the index loop copes with behaviours added meanwhile.
void Engine::AwakeAndStart(const std::vector<GameObject*>& objs) {
    // Every object of the scene exists before the first Awake runs.
    for (GameObject* o : objs)
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            Behaviour& b = *o->behaviours_[i];
            if (!b.awoken_ && !o->destroyed) {
                b.awoken_ = true;
                b.Awake();
            }
        }
}

GameObject& Engine::CreateObject(const std::string& name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, name));
    GameObject& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        // Both flags are copied once, at creation. A later change to the parent's ui flag does not
        // reach children that already exist.
        o.persistent = parent->persistent;
        o.ui = parent->ui;
    } else {
        roots_.push_back(&o);
    }
    return o;
}

GameObject& Engine::CreateUIObject(const std::string& name, GameObject* parent) {
    GameObject& o = CreateObject(name, parent);
    o.ui = true;
    return o;
}

void Engine::DestroyTree(GameObject* o) {
    o->destroyed = true;
    for (GameObject* c : o->children_) DestroyTree(c);
}

void Engine::Destroy(GameObject* o) {
    if (o) DestroyTree(o);
}

void Engine::DontDestroyOnLoad(GameObject& o) {
    // DoLoad looks at the persistent flag of roots only, so marking a child alone would not save
    // it. The whole tree is kept instead.
    GameObject* root = &o;
    while (root->parent_) root = root->parent_;
    std::vector<GameObject*> tree;
    Collect(root, tree);
    for (GameObject* g : tree) g->persistent = true;
}

void Engine::Unlink(GameObject* o) {
    if (o->parent_) {
        auto& c = o->parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), o), c.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    }
}

void Engine::RemoveDestroyed() {
    bool any = false;
    for (const auto& o : objects_) any |= o->destroyed;
    if (!any) return;
    for (const auto& o : objects_)
        if (o->destroyed) {
            tweens.Forget(*o);
            // Only the top of a destroyed tree is unlinked. If A and its child B are both marked,
            // A leaves its parent's list or roots_, and B is skipped because its link disappears
            // along with A.
            if (!o->parent_ || !o->parent_->destroyed) Unlink(o.get());
        }
    // Destroy the behaviours first (their sequences end with them) while every
    // object still exists, then the objects.
    for (const auto& o : objects_)
        if (o->destroyed) o->behaviours_.clear();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed; });
}

void Engine::Collect(GameObject* o, std::vector<GameObject*>& out) const {
    out.push_back(o);
    for (GameObject* c : o->children_) Collect(c, out);
}

// Returns a snapshot that includes inactive objects and those marked destroyed, so callers filter
// for themselves. Objects created while a caller walks it are not in it.
std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (GameObject* r : roots_) Collect(r, out);
    return out;
}

// With duplicate names the first in scene order wins. Each call gathers the whole object list, so
// the cost grows with the scene.
GameObject* Engine::Find(const std::string& name) const {
    for (GameObject* o : AllObjects())
        if (o->name() == name && !o->destroyed && o->ActiveInHierarchy()) return o;
    return nullptr;
}

GameObject* Engine::FindIncludingInactive(const std::string& name) const {
    for (GameObject* o : AllObjects())
        if (o->name() == name && !o->destroyed) return o;
    return nullptr;
}

bool Engine::DialogShown() const {
    for (const auto& o : objects_)
        if (o->dialog && !o->destroyed && o->ActiveInHierarchy()) return true;
    return false;
}

void Engine::Step() {
    if (tap) tap->BeforeFrame(*this);
    inFrame_ = true;
    ++time.frameCount;
    time.unscaledDeltaTime = kFrameSeconds;
    time.deltaTime = kFrameSeconds * time.timeScale;
    time.scaledTime += time.deltaTime;
    time.realtimeSinceStartup += kFrameSeconds;
    tweens.SetFrame(time.frameCount);

    if (loadPending_) {
        loadPending_ = false;
        DoLoad(pendingScene_);
    }

    // The service point: the new scene exists and has woken, nothing has
    // started or updated yet.
    ads.DeliverReports();
    http.DeliverResults();

    std::vector<GameObject*> objs = AllObjects();

    // Start, for behaviours that have not started, on active objects.
    for (GameObject* o : objs)
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            Behaviour& b = *o->behaviours_[i];
            if (b.awoken_ && !b.started_ && b.enabled && !o->destroyed && o->ActiveInHierarchy()) {
                b.started_ = true;
                b.Start();
            }
        }

    // Trigger contacts.
    std::vector<GameObject*> boxes;
    for (GameObject* o : objs)
        if (o->trigger && o->trigger->enabled && !o->destroyed && o->ActiveInHierarchy()) boxes.push_back(o);
    for (auto [a, b] : triggers.Step(boxes)) {
        for (size_t i = 0; i < a->behaviours_.size(); ++i)
            if (!a->destroyed) a->behaviours_[i]->OnTriggerEnter(*b);
        for (size_t i = 0; i < b->behaviours_.size(); ++i)
            if (!b->destroyed) b->behaviours_[i]->OnTriggerEnter(*a);
    }

    // Update.
    for (GameObject* o : objs)
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            if (o->destroyed || !o->ActiveInHierarchy()) break;
            Behaviour& b = *o->behaviours_[i];
            if (b.enabled && b.started_) b.Update();
        }

    // What waited for every behaviour's Update.
    if (!afterUpdate_.empty()) RunAfterUpdate();

    // Sequences and delayed calls.
    for (GameObject* o : objs)
        for (size_t i = 0; i < o->behaviours_.size(); ++i)
            if (!o->destroyed) o->behaviours_[i]->AdvanceSequences();

    tweens.Advance(time);
    RemoveDestroyed();

    std::vector<GameObject*> sources;
    for (GameObject* o : AllObjects())
        if (o->audio) sources.push_back(o);
    audio.SyncMusic(sources);

    inFrame_ = false;
    if (tap) tap->AfterFrame(*this);
    if (onFrameEnd) onFrameEnd(*this);
}

void Engine::RunAfterUpdate() {
    // By index: a call may queue another, which runs in this pass too.
    for (size_t i = 0; i < afterUpdate_.size(); ++i) {
        const std::function<void()> call = std::move(afterUpdate_[i]);
        call();
    }
    afterUpdate_.clear();
}

void Engine::ApplicationPause(bool paused) {
    // Calls made inside a frame or by a replay skip this gate. Any other call is dropped while
    // outside input is held, and otherwise shown to the tap before the behaviours hear of it.
    if (!inFrame_ && !replaying_) {
        if (outsideHeld_) return;
        if (tap) tap->Paused(*this, paused);
    }
    for (GameObject* o : AllObjects())
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            if (o->destroyed || !o->ActiveInHierarchy()) break;
            if (o->behaviours_[i]->awoken_) o->behaviours_[i]->OnApplicationPause(paused);
        }
}

bool Engine::PressButton(GameObject& o) {
    if (o.destroyed || !o.ActiveInHierarchy() || !o.button || !o.button->interactable) return false;
    if (!inFrame_ && !replaying_) {
        if (outsideHeld_) return false;
        if (tap) tap->Pressed(*this, o);
    }
    const std::vector<ButtonListener> listeners = o.button->onClick;  // a handler may rebind
    // The button answers the touch first, then its handlers act.
    audio.PlayOneShot(o, o.button->sound);
    for (const ButtonListener& l : listeners)
        if (l.target && !l.target->gameObject().destroyed) l.target->CallHandler(l.method, l.arg);
    return true;
}

bool Engine::ReplayPress(GameObject& o) {
    // The flag stays set while the handlers run, so presses they make in turn also pass the hold
    // and go unreported to the tap.
    replaying_ = true;
    const bool pressed = PressButton(o);
    replaying_ = false;
    return pressed;
}

void Engine::ReplayPause(bool paused) {
    replaying_ = true;
    ApplicationPause(paused);
    replaying_ = false;
}

namespace {
void CollectUI(GameObject* o, std::vector<GameObject*>& out) {
    // A hidden or destroyed object takes its whole subtree with it. Children follow their parent
    // and so are drawn over it.
    if (!o->activeSelf() || o->destroyed) return;
    out.push_back(o);
    for (GameObject* c : o->children()) CollectUI(c, out);
}
}  // namespace

std::vector<GameObject*> Engine::UiInDrawOrder() const {
    std::vector<GameObject*> roots;
    for (GameObject* r : roots_)
        if (r->ui) roots.push_back(r);
    // Only a root's canvasOrder counts, and ties keep creation order: orders 0, 1000, 0 give
    // first, third, second.
    std::stable_sort(roots.begin(), roots.end(),
                     [](GameObject* a, GameObject* b) { return a->canvasOrder < b->canvasOrder; });
    std::vector<GameObject*> ui;
    for (GameObject* r : roots) CollectUI(r, ui);
    return ui;
}

GameObject* Engine::ButtonAt(float cx, float cy) const {
    const std::vector<GameObject*> ui = UiInDrawOrder();
    // Searches from the front backwards, and the first blocking object that contains the point
    // decides. A visible raycast image without a button therefore hides the buttons behind it, and
    // the result is nullptr.
    for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
        GameObject* o = *it;
        const bool blocks = o->button || (o->image && o->image->raycastTarget && o->image->color.a > 0.f);
        if (!blocks) continue;
        const Affine m = o->WorldMatrix();
        const float det = m.a * m.d - m.b * m.c;
        // An object scaled to nothing has no inverse matrix and cannot be hit.
        if (std::fabs(det) < 1e-9f) continue;
        const float dx = cx - m.tx, dy = cy - m.ty;
        // Applies the inverse of the matrix to bring the point into the object's own space, where
        // its rectangle is centred on the origin. At scale 2 with tx 100, cx 130 gives dx 30 and
        // lx 2 * 30 / 4 = 15, a hit if the width is at least 30.
        const float lx = (m.d * dx - m.c * dy) / det, ly = (-m.b * dx + m.a * dy) / det;
        if (std::fabs(lx) <= o->LayoutWidth() / 2 && std::fabs(ly) <= o->LayoutHeight() / 2)
            return o->button ? o : nullptr;
    }
    return nullptr;
}

void Engine::SetScreen(int widthPx, int heightPx, SafeAreaRect safe, ScreenTurn turn) {
    widthPx = std::max(widthPx, 1);
    heightPx = std::max(heightPx, 1);
    const float w = static_cast<float>(widthPx), h = static_cast<float>(heightPx);
    const float x0 = std::clamp(safe.x, 0.f, w), y0 = std::clamp(safe.y, 0.f, h);
    const float x1 = std::clamp(safe.x + safe.width, x0, w), y1 = std::clamp(safe.y + safe.height, y0, h);
    const SafeAreaRect clamped{x0, y0, x1 - x0, y1 - y0};
    const bool same = system.screenWidth == widthPx && system.screenHeight == heightPx &&
                      system.safeArea.x == clamped.x && system.safeArea.y == clamped.y &&
                      system.safeArea.width == clamped.width && system.safeArea.height == clamped.height &&
                      system.screenTurn == turn;
    if (same) return;
    system.screenWidth = widthPx;
    system.screenHeight = heightPx;
    system.safeArea = clamped;
    system.screenTurn = turn;
    for (GameObject* o : AllObjects()) {
        if (o->destroyed || !o->ActiveInHierarchy()) continue;
        for (const auto& b : o->behaviours_)
            if (b->enabled) b->OnScreenChange();
    }
}

CanvasRect Engine::ScreenRect() const { return ScreenFit::For(system.screenWidth, system.screenHeight).Visible(); }

CanvasRect Engine::SafeRect() const {
    const CanvasRect screen = ScreenRect();
    const float w = static_cast<float>(std::max(system.screenWidth, 1));
    const float h = static_cast<float>(std::max(system.screenHeight, 1));
    const SafeAreaRect& s = system.safeArea;
    // Pixels become fractions of the screen, then canvas units, with s.y counted from the bottom.
    // On a screen 1000 px high showing 1280 units, y 100 and height 850 become 128 above the
    // bottom and 1088.
    return {screen.left + screen.width * s.x / w, screen.bottom + screen.height * s.y / h,
            screen.width * s.width / w, screen.height * s.height / h};
}

DrawList Engine::BuildDrawList() const {
    DrawList list;
    list.clear = clearColor;
    const Affine camera{worldScale, 0, 0, worldScale, 0, 0};
    const Affine moved{worldScale, 0, 0, worldScale, cameraOffset.x, cameraOffset.y};
    std::vector<GameObject*> world;
    for (GameObject* o : AllObjects())
        if (!o->ui && o->sprite && !o->destroyed && o->ActiveInHierarchy()) world.push_back(o);
    std::stable_sort(world.begin(), world.end(),
                     [](GameObject* a, GameObject* b) { return a->sprite->order < b->sprite->order; });
    for (GameObject* o : world) {
        DrawItem it;
        it.kind = DrawItem::Kind::Sprite;
        // A drawn pose, if any, shows; a shake moves what stands before the backdrop.
        it.xf = (o->sprite->order > kBackdropOrder ? moved : camera) * o->DrawMatrix();
        it.color = o->sprite->color;
        it.sprite = o->sprite->sprite;
        it.flipX = o->sprite->flipX;
        it.whiten = o->sprite->whiten;
        list.items.push_back(std::move(it));
    }

    // A dimmed button's picture takes its tint, and so does what it holds
    // when it dims whole.
    auto tintOf = [](const GameObject* o) -> const Color* {
        if (o->button && o->button->Dimmed()) return &o->button->disabledTint;
        for (const GameObject* p = o->parent(); p; p = p->parent())
            if (p->button && p->button->dimsWhole && p->button->Dimmed()) return &p->button->disabledTint;
        return nullptr;
    };
    auto tinted = [](Color c, const Color* t) {
        return t ? Color{c.r * t->r, c.g * t->g, c.b * t->b, c.a * t->a} : c;
    };
    for (GameObject* o : UiInDrawOrder()) {
        const Affine m = o->WorldMatrix();
        const Color* tint = tintOf(o);
        if (o->image) {
            DrawItem it;
            it.xf = m;
            it.color = tinted(o->image->color, tint);
            if (o->image->picture) {
                it.kind = DrawItem::Kind::Picture;
                it.picture = o->image->picture;
                it.w = o->LayoutWidth();
                it.h = o->LayoutHeight();
            } else if (o->image->raw || o->image->sprite.empty()) {
                it.kind = DrawItem::Kind::Rect;
                it.w = o->LayoutWidth();
                it.h = o->LayoutHeight();
            } else {
                it.kind = DrawItem::Kind::Sprite;
                it.sprite = o->image->sprite;
            }
            if (it.color.a > 0) list.items.push_back(std::move(it));
        }
        if (o->text && !o->text->text.empty()) {
            DrawItem it;
            it.kind = DrawItem::Kind::Text;
            it.xf = m;
            it.color = tinted(o->text->color, tint);
            it.text = o->text->text;
            it.fontSize = o->text->fontSize;
            it.align = o->text->align;
            it.bold = o->text->bold;
            it.lineSpacing = o->text->lineSpacing;
            it.w = o->LayoutWidth();
            it.h = o->LayoutHeight();
            if (it.color.a > 0) list.items.push_back(std::move(it));
        }
    }
    return list;
}

}  // namespace topple
