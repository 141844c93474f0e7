// 2D trigger contacts between boxes on (possibly rotated and scaled)
// objects. A contact is reported once, to the behaviours of both objects,
// in the first frame in which the two boxes overlap; a box switched off
// ends its contacts, so switching it on again while the boxes overlap
// reports a new contact.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace topple {

class GameObject;

struct Quad {
    float x[4], y[4];
};

Quad WorldBox(const GameObject& o);
bool Overlaps(const Quad& a, const Quad& b);

class TriggerSystem {
public:
    // Finds the pairs that began to overlap since the last call.
    std::vector<std::pair<GameObject*, GameObject*>> Step(const std::vector<GameObject*>& boxes);
    void Clear() { touching_.clear(); }

private:
    std::set<std::pair<uint64_t, uint64_t>> touching_;
};

}  // namespace topple
