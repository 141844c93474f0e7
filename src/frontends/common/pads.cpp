#include "frontends/common/pads.h"

#include <cmath>
#include <vector>

#include "frontends/common/keys.h"
#include "platform/actions.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "state/controls.h"

namespace topple {

namespace {

bool IsFightButton(const GameObject& o) {
    const ButtonAction a = o.button->action;
    return a == ButtonAction::Attack || a == ButtonAction::Dodge || a == ButtonAction::Pause;
}

struct Spot {
    GameObject* object;
    float x, y;
};

// The buttons a focus can rest on: shown, pressable, not covered by a panel
// (a finger at their centre would press them), and not a fight's own.
std::vector<Spot> Focusable(const Engine& engine) {
    std::vector<Spot> spots;
    for (GameObject* o : engine.AllObjects()) {
        if (!o->ui || !o->button || o->destroyed || !o->button->interactable || !o->ActiveInHierarchy()) continue;
        if (o->name() == GamePads::kFocusName || IsFightButton(*o)) continue;
        const Affine m = o->WorldMatrix();
        if (engine.ButtonAt(m.tx, m.ty) != o) continue;
        spots.push_back({o, m.tx, m.ty});
    }
    return spots;
}

GameObject* ById(const Engine& engine, uint64_t id) {
    if (id == 0) return nullptr;
    for (GameObject* o : engine.AllObjects())
        if (o->id() == id && !o->destroyed) return o;
    return nullptr;
}

}  // namespace

bool GamePads::Handle(Engine& engine, const PadEvent& e) {
    switch (e.kind) {
        case PadEvent::Kind::Connected: return Connect(engine, e.pad);
        case PadEvent::Kind::Disconnected: return Disconnect(engine, e.pad);
        case PadEvent::Kind::Pressed: return Press(engine, e.pad, e.control);
    }
    return false;
}

std::optional<Seat> GamePads::SeatOf(int pad) const {
    auto it = seats_.find(pad);
    return it == seats_.end() ? std::nullopt : it->second;
}

std::vector<int> GamePads::PadsOf(std::optional<Seat> seat) const {
    std::vector<int> pads;
    for (const auto& [pad, at] : seats_)
        if (at && (!seat || at == seat)) pads.push_back(pad);
    return pads;
}

bool GamePads::Connect(Engine& engine, int pad) {
    if (seats_.count(pad)) return false;
    std::optional<Seat> seat;
    for (Seat s : {Seat::Left, Seat::Right}) {
        bool taken = false;
        for (const auto& [p, at] : seats_) taken |= at == s;
        if (!taken) {
            seat = s;
            break;
        }
    }
    seats_[pad] = seat;
    if (seat && seat == pauseOwed_) pauseOwed_.reset();  // back before the match could be paused
    if (seat) RefreshFocus(engine);  // a menu shows the new pad where it stands
    return seat.has_value();
}

bool GamePads::SeatPlaysHere(const Engine& engine, Seat seat) const {
    return ButtonWithAction(engine, ButtonAction::Attack, seat) != nullptr;
}

bool GamePads::PauseFor(Engine& engine) {
    if (ButtonWithAction(engine, ButtonAction::Resume)) return true;  // already paused
    return PressAction(engine, ButtonAction::Pause);
}

bool GamePads::Disconnect(Engine& engine, int pad) {
    auto it = seats_.find(pad);
    if (it == seats_.end()) return false;
    const std::optional<Seat> seat = it->second;
    seats_.erase(it);
    if (!seat || !SeatPlaysHere(engine, *seat)) return false;
    if (PauseFor(engine)) {
        RefreshFocus(engine);  // the panel shows the other pads where they stand
        return true;
    }
    // The round has not begun (or is over): pause once the match can be.
    pauseOwed_ = seat;
    owedScene_ = engine.sceneName();
    return false;
}

void GamePads::BeforeStep(Engine& engine) {
    if (!pauseOwed_) return;
    if (engine.sceneName() != owedScene_) {  // the match was left
        pauseOwed_.reset();
        return;
    }
    if (!PauseFor(engine)) return;
    pauseOwed_.reset();
    RefreshFocus(engine);
}

GameObject* GamePads::Focused(const Engine& engine) const {
    GameObject* o = ById(engine, focusId_);
    if (!o) return nullptr;
    for (const Spot& s : Focusable(engine))
        if (s.object == o) return o;
    return nullptr;
}

void GamePads::Focus(Engine& engine, GameObject* o) {
    // Every ring of the old button: one taken away earlier in this frame is
    // still its child until the frame's end.
    if (GameObject* old = ById(engine, focusId_))
        for (GameObject* ring : old->children())
            if (ring->name() == kFocusName) {
                ring->SetActive(false);
                engine.Destroy(ring);
            }
    focusId_ = o ? o->id() : 0;
    if (!o) return;
    // Four corner marks just outside the button's rect, over its face and label.
    GameObject& ring = engine.CreateUIObject(kFocusName, o);
    ring.SetAnchor(UIAnchor::Fill);
    ring.offsetMin = {-14, -14};
    ring.offsetMax = {14, 14};
    const struct {
        UIAnchor anchor;
        float angle;
    } corners[] = {{UIAnchor::TopLeft, 0}, {UIAnchor::TopRight, 270}, {UIAnchor::BottomRight, 180},
                   {UIAnchor::BottomLeft, 90}};
    for (const auto& c : corners) {
        GameObject& mark = engine.CreateUIObject("PadFocusCorner", &ring);
        mark.rectWidth = mark.rectHeight = 80;
        mark.SetAnchor(c.anchor);
        // At the ring's corner: a point anchor keeps its distance as authored
        // against the ring's authored 100 x 100.
        const bool left = c.anchor == UIAnchor::TopLeft || c.anchor == UIAnchor::BottomLeft;
        const bool top = c.anchor == UIAnchor::TopLeft || c.anchor == UIAnchor::TopRight;
        mark.localPosition = {left ? -50.f : 50.f, top ? 50.f : -50.f, 0};
        mark.SetLocalAngle(c.angle);
        mark.image.emplace();
        mark.image->sprite = "pad_focus_corner";
        mark.image->raycastTarget = false;
    }
}

void GamePads::RefreshFocus(Engine& engine) {
    if (Focused(engine)) return;
    const std::vector<Spot> spots = Focusable(engine);
    if (spots.empty()) {
        Focus(engine, nullptr);
        return;
    }
    // The button nearest the middle of the screen (the first of equals).
    const Spot* best = &spots.front();
    for (const Spot& s : spots)
        if (std::hypot(s.x, s.y) < std::hypot(best->x, best->y) - 0.5f) best = &s;
    Focus(engine, best->object);
}

bool GamePads::MoveFocus(Engine& engine, float dx, float dy) {
    GameObject* from = Focused(engine);
    if (!from) {
        RefreshFocus(engine);
        return false;
    }
    const Affine m = from->WorldMatrix();
    const Spot* best = nullptr;
    float bestCost = 0;
    const std::vector<Spot> spots = Focusable(engine);
    for (const Spot& s : spots) {
        if (s.object == from) continue;
        const float along = (s.x - m.tx) * dx + (s.y - m.ty) * dy;
        const float across = std::fabs((s.x - m.tx) * dy - (s.y - m.ty) * dx);
        if (along <= 1.f) continue;  // not that way
        const float cost = along + 2.f * across;
        if (!best || cost < bestCost) {
            best = &s;
            bestCost = cost;
        }
    }
    if (!best) return false;
    Focus(engine, best->object);
    return false;  // the game itself is unchanged
}

bool GamePads::Press(Engine& engine, int pad, PadControl control) {
    const std::optional<Seat> seat = SeatOf(pad);
    if (!seat) return false;
    // A screen waiting for a pad control takes the next one.
    if (engine.capture) {
        const bool taken = engine.capture->TakePad(control);
        RefreshFocus(engine);
        return taken;
    }
    const Controls& c = CurrentControls(engine.store);
    auto bound = [&](ControlAction a) { return c.Pad(a) == control; };
    auto boundAnywhere = [&] {
        for (PadControl p : c.pads)
            if (p == control) return true;
        return false;
    };
    // A trigger not bound to anything keeps its fight meaning.
    const bool attacks = bound(AttackOf(*seat)) || (control == PadControl::RightTrigger && !boundAnywhere());
    const bool dodges = bound(DodgeOf(*seat)) || (control == PadControl::LeftTrigger && !boundAnywhere());
    GameObject* focused = Focused(engine);
    bool changed = false;
    if (control == PadControl::South && focused) {
        // On menus and panels south presses the ring's button.
        changed = engine.PressButton(*focused);
    } else if (control == PadControl::East && PressAction(engine, ButtonAction::Resume, *seat)) {
        changed = true;
    } else if (attacks && (control != PadControl::South || Focusable(engine).empty()) &&
               PressAction(engine, ButtonAction::Attack, *seat)) {
        changed = true;
    } else if (dodges && PressAction(engine, ButtonAction::Dodge, *seat)) {
        changed = true;
    } else if ((bound(ControlAction::Pause) || control == PadControl::Start) && PressPauseOrResume(engine, *seat)) {
        changed = true;
    } else {
        switch (control) {
            case PadControl::East: changed = PressAction(engine, ButtonAction::Back, *seat); break;
            case PadControl::Up: MoveFocus(engine, 0, 1); break;
            case PadControl::Down: MoveFocus(engine, 0, -1); break;
            case PadControl::Left: MoveFocus(engine, -1, 0); break;
            case PadControl::Right: MoveFocus(engine, 1, 0); break;
            default: break;
        }
    }
    RefreshFocus(engine);
    return changed;
}

}  // namespace topple
