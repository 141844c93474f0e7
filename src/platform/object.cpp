#include "platform/object.h"

#include <algorithm>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/engine.h"

namespace topple {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), id_(engine.nextId_++) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed) return false;
    return true;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_) return;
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
Affine LocalMatrix(Vec3 p, float angleDeg, Vec3 s) {
    const float r = angleDeg * kPi / 180.f;
    const float c = std::cos(r), sn = std::sin(r);
    return {c * s.x, sn * s.x, -sn * s.y, c * s.y, p.x, p.y};
}
}  // namespace

Affine GameObject::WorldMatrix() const {
    Affine m = LocalMatrix(localPosition, localAngle_, localScale);
    return parent_ ? parent_->WorldMatrix() * m : m;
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
    if (!parent_) return localPosition;
    const Affine m = parent_->WorldMatrix();
    Vec3 w;
    m.Apply(localPosition.x, localPosition.y, w.x, w.y);
    w.z = parent_->Position().z + localPosition.z;
    return w;
}

void GameObject::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    const Affine m = parent_->WorldMatrix();
    const float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12f) return;
    const float dx = world.x - m.tx, dy = world.y - m.ty;
    localPosition.x = (m.d * dx - m.c * dy) / det;
    localPosition.y = (-m.b * dx + m.a * dy) / det;
    localPosition.z = world.z - parent_->Position().z;
}

void GameObject::AttachBehaviour(std::unique_ptr<Behaviour> b) {
    b->object_ = this;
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
