/*
 * Turns trigger boxes into world-space corners, tests every pair for overlap and returns the pairs
 * that were not overlapping in the previous step. Between steps only pairs of object ids are kept,
 * so no object pointer is held.
 */
#include "platform/trigger.h"

#include <algorithm>

#include "platform/object.h"

namespace topple {

// The object must have a trigger. The corners go round the box in order, because Separated takes
// neighbouring corners as edges.
Quad WorldBox(const GameObject& o) {
    const TriggerBox& b = *o.trigger;
    const Affine m = o.WorldMatrix();
    const float hx = b.width / 2, hy = b.height / 2;
    const float lx[4] = {-hx, hx, hx, -hx}, ly[4] = {-hy, -hy, hy, hy};
    Quad q;
    for (int i = 0; i < 4; ++i) m.Apply(b.offsetX + lx[i], b.offsetY + ly[i], q.x[i], q.y[i]);
    return q;
}

namespace {
// Separating axis test on the edge normals of two convex quads.
bool Separated(const Quad& a, const Quad& b) {
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        // The normal is not scaled to length 1; both quads are projected on the same axis, so
        // comparing the ranges still works.
        const float nx = -(a.y[j] - a.y[i]), ny = a.x[j] - a.x[i];
        float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
        for (int k = 0; k < 4; ++k) {
            const float pa = a.x[k] * nx + a.y[k] * ny, pb = b.x[k] * nx + b.y[k] * ny;
            amin = std::min(amin, pa), amax = std::max(amax, pa);
            bmin = std::min(bmin, pb), bmax = std::max(bmax, pb);
        }
        // The comparison is strict, so boxes that just share an edge count as overlapping.
        if (amax < bmin || bmax < amin) return true;
    }
    return false;
}
}  // namespace

// Each call tries the normals of its first quad only, so both orders are needed.
bool Overlaps(const Quad& a, const Quad& b) { return !Separated(a, b) && !Separated(b, a); }

std::vector<std::pair<GameObject*, GameObject*>> TriggerSystem::Step(const std::vector<GameObject*>& boxes) {
    std::vector<Quad> quads;
    quads.reserve(boxes.size());
    for (GameObject* o : boxes) quads.push_back(WorldBox(*o));
    std::set<std::pair<uint64_t, uint64_t>> now;
    std::vector<std::pair<GameObject*, GameObject*>> began;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (!Overlaps(quads[i], quads[j])) continue;
            // By value: std::minmax of two temporaries returns dangling references.
            const uint64_t a = boxes[i]->id(), b = boxes[j]->id();
            // The smaller id goes first, so a changed order of `boxes` does not make an old
            // contact look new.
            const std::pair<uint64_t, uint64_t> key{std::min(a, b), std::max(a, b)};
            now.insert(key);
            if (!touching_.count(key)) began.emplace_back(boxes[i], boxes[j]);
        }
    // Replacing the whole set drops ended contacts, which lets them be reported again.
    touching_ = std::move(now);
    return began;
}

}  // namespace topple
