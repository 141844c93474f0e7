#include "platform/object.h"

#include <algorithm>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/engine.h"

namespace topple {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), id_(engine.nextId_++) {}

// Defined here because the header just forward-declares Behaviour, and destroying the unique_ptrs
// needs the full type.
GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed) return false;
    return true;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_) return;
    // The walk starts at parent itself, so an object cannot become its own parent either.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    engine_.Unlink(this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        persistent = parent_->persistent;
    } else {
        engine_.roots_.push_back(this);
    }
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (GameObject* c : children_) {
        if (c->name_ == name) return c;
        if (GameObject* g = c->FindChild(name)) return g;
    }
    return nullptr;
}

namespace {
// Scales first, then turns, then moves. With 90 degrees and scale (2, 1) the local x axis lands on
// about (0, 2).
Affine LocalMatrix(Vec3 p, float angleDeg, Vec3 s) {
    const float r = angleDeg * kPi / 180.f;
    const float c = std::cos(r), sn = std::sin(r);
    return {c * s.x, sn * s.x, -sn * s.y, c * s.y, p.x, p.y};
}
}  // namespace

void GameObject::SetAnchor(UIAnchor anchor) {
    float x0 = 0.5f, y0 = 0.5f, x1 = 0.5f, y1 = 0.5f;
    switch (anchor) {
        case UIAnchor::Centre: break;
        case UIAnchor::Top: y0 = y1 = 1; break;
        case UIAnchor::Bottom: y0 = y1 = 0; break;
        case UIAnchor::Left: x0 = x1 = 0; break;
        case UIAnchor::Right: x0 = x1 = 1; break;
        case UIAnchor::TopLeft: x0 = x1 = 0, y0 = y1 = 1; break;
        case UIAnchor::TopRight: x0 = x1 = 1, y0 = y1 = 1; break;
        case UIAnchor::BottomLeft: x0 = x1 = 0, y0 = y1 = 0; break;
        case UIAnchor::BottomRight: x0 = x1 = 1, y0 = y1 = 0; break;
        case UIAnchor::Fill: x0 = y0 = 0, x1 = y1 = 1; break;
    }
    anchorMin = {x0, y0};
    anchorMax = {x1, y1};
    offsetMin = offsetMax = {};
}

namespace {
// One axis of the layout: the laid-out size and the move of the centre.
void LayoutAxis(float min, float max, float offMin, float offMax, float authored, float parent,
                float parentAuthored, float& size, float& shift) {
    // Top anchor on a parent grown from 1280 to 1400: the shift is 0.5 * 120 = 60, so a centre
    // authored at 560 goes to 620, still 80 below the parent's top edge (640 before, 700 now).
    if (min == max) {
        size = authored;
        shift = (min - 0.5f) * (parent - parentAuthored);
        return;
    }
    const float lo = (min - 0.5f) * parent + offMin, hi = (max - 0.5f) * parent + offMax;
    size = std::max(hi - lo, 0.f);
    shift = (lo + hi) / 2;
}
}  // namespace

void GameObject::Layout(float& w, float& h, float& shiftX, float& shiftY) const {
    w = rectWidth;
    h = rectHeight;
    shiftX = shiftY = 0;
    if (!ui) return;
    float pw = 0, ph = 0, dw = 0, dh = 0, centreX = 0, centreY = 0;
    if (parent_) {
        if (!parent_->ui) return;  // under a world object: as authored
        float sx = 0, sy = 0;
        // The parent's own shift is dropped: the child is placed relative to the parent's centre,
        // so the parent's laid-out size is all it needs.
        parent_->Layout(pw, ph, sx, sy);
        dw = parent_->rectWidth;
        dh = parent_->rectHeight;
    } else {
        const CanvasRect screen = engine_.ScreenRect();
        pw = screen.width;
        ph = screen.height;
        dw = kCanvasWidth;
        dh = kCanvasHeight;
        centreX = screen.left + screen.width / 2;
        centreY = screen.bottom + screen.height / 2;
    }
    LayoutAxis(anchorMin.x, anchorMax.x, offsetMin.x, offsetMax.x, rectWidth, pw, dw, w, shiftX);
    LayoutAxis(anchorMin.y, anchorMax.y, offsetMin.y, offsetMax.y, rectHeight, ph, dh, h, shiftY);
    shiftX += centreX;
    shiftY += centreY;
}

float GameObject::LayoutWidth() const {
    float w, h, sx, sy;
    Layout(w, h, sx, sy);
    return w;
}

float GameObject::LayoutHeight() const {
    float w, h, sx, sy;
    Layout(w, h, sx, sy);
    return h;
}

CanvasRect GameObject::CanvasBox() const {
    float w, h, sx, sy;
    Layout(w, h, sx, sy);
    const Affine m = WorldMatrix();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        float px, py;
        m.Apply((i & 1 ? 0.5f : -0.5f) * w, (i & 2 ? 0.5f : -0.5f) * h, px, py);
        if (i == 0 || px < x0) x0 = px;
        if (i == 0 || px > x1) x1 = px;
        if (i == 0 || py < y0) y0 = py;
        if (i == 0 || py > y1) y1 = py;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec3 GameObject::LaidOutLocalPosition() const {
    if (!ui) return localPosition;
    float w, h, sx, sy;
    Layout(w, h, sx, sy);
    return {localPosition.x + sx, localPosition.y + sy, localPosition.z};
}

Affine GameObject::WorldMatrix() const {
    Affine m = LocalMatrix(LaidOutLocalPosition(), localAngle_, localScale);
    return parent_ ? parent_->WorldMatrix() * m : m;
}

Affine GameObject::DrawMatrix() const {
    Vec3 at = LaidOutLocalPosition();
    float angle = localAngle_;
    if (drawnPose) {
        angle = drawnPose->angle;
        at.x += drawnPose->shift.x;
        at.y += drawnPose->shift.y;
    }
    const Affine m = LocalMatrix(at, angle, localScale);
    return parent_ ? parent_->DrawMatrix() * m : m;
}

float GameObject::Angle() const {
    float a = localAngle_;
    for (const GameObject* p = parent_; p; p = p->parent_) a += p->localAngle_;
    return NormalizeAngle(a);
}

void GameObject::SetAngle(float worldDeg) {
    const float parentAngle = parent_ ? parent_->Angle() : 0.f;
    SetLocalAngle(worldDeg - parentAngle);
}

Vec3 GameObject::Position() const {
    const Vec3 local = LaidOutLocalPosition();
    if (!parent_) return local;
    const Affine m = parent_->WorldMatrix();
    Vec3 w;
    m.Apply(local.x, local.y, w.x, w.y);
    w.z = parent_->Position().z + localPosition.z;
    return w;
}

void GameObject::SetPosition(Vec3 world) {
    const Vec3 laid = LaidOutLocalPosition();
    // The layout shift does not depend on localPosition, so it can be taken out here and Position
    // will add it back.
    const Vec3 shift{laid.x - localPosition.x, laid.y - localPosition.y, 0};
    if (!parent_) {
        localPosition = {world.x - shift.x, world.y - shift.y, world.z};
        return;
    }
    const Affine m = parent_->WorldMatrix();
    const float det = m.a * m.d - m.b * m.c;
    // A parent scaled to zero has no inverse; the object then stays where it is, z included.
    if (std::fabs(det) < 1e-12f) return;
    const float dx = world.x - m.tx, dy = world.y - m.ty;
    // Inverse of the parent's 2x2 part. With a parent of scale 2 at x = 10 and a target x of 30,
    // dx is 20 and det is 4, so local x is 2 * 20 / 4 = 10 before the shift comes off.
    localPosition.x = (m.d * dx - m.c * dy) / det - shift.x;
    localPosition.y = (-m.b * dx + m.a * dy) / det - shift.y;
    localPosition.z = world.z - parent_->Position().z;
}

void GameObject::AttachBehaviour(std::unique_ptr<Behaviour> b) {
    b->object_ = this;
    // Taken before the move empties b; the behaviour stays at this address even if Awake adds more
    // of them and the vector grows.
    Behaviour* raw = b.get();
    behaviours_.push_back(std::move(b));
    // Behaviours added to a running scene wake at once; those of a scene
    // being built wake when the whole scene exists.
    if (!engine_.building_) {
        raw->awoken_ = true;
        raw->Awake();
    }
}

}  // namespace topple
