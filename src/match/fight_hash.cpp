/*
 * Folds the state of a fight into one 64-bit FNV-1a value. Both entry points pass hands through
 * HashHand, then end with HashShared. The hash depends on order, so adding, dropping or moving a
 * field changes every checksum.
 */
#include "match/fight_hash.h"

#include <variant>

#include "platform/hash.h"
#include "state/shared_state.h"

namespace topple {

namespace {
void HashPart(Fnv1a& h, const GameObject* o) {
    // The flag goes in first, so a missing part differs from one at angle 0 and position 0.
    h.Bool(o != nullptr);
    if (!o) return;
    h.Float(o->LocalAngle());
    h.Float(o->localPosition.x);
    h.Float(o->localPosition.y);
    h.Float(o->localPosition.z);
}

void HashHand(Fnv1a& h, const HandCore& hand) {
    HashPart(h, hand.player);
    HashPart(h, hand.foot);
    HashPart(h, hand.body);
    HashPart(h, hand.zyouwan);
    HashPart(h, hand.zenwan);
    HashPart(h, &hand.gameObject());
    h.Bool(hand.doing());
    h.Bool(hand.damaging());
    h.Bool(hand.counter());
    h.Bool(hand.toppled());
    // No trigger box hashes the same as a disabled box of height 0.
    const TriggerBox* box = hand.gameObject().trigger ? &*hand.gameObject().trigger : nullptr;
    h.Bool(box && box->enabled);
    h.Float(box ? box->height : 0.f);
}


void HashShared(Fnv1a& h, const Engine& engine) {
    for (const SharedVar& v : SharedVars()) {
        h.Text(v.name);
        if (auto* b = std::get_if<bool*>(&v.ptr)) h.Bool(**b);
        else if (auto* i = std::get_if<int*>(&v.ptr)) h.Int(**i);
        else h.Float(*std::get<float*>(v.ptr));
    }
    for (uint64_t word : engine.random.State()) h.U64(word);
    h.Float(engine.time.timeScale);
}
}  // namespace

uint64_t FightHash(const Engine& engine, const HandCore& left, const HandCore& right) {
    Fnv1a h;
    HashHand(h, left);
    HashHand(h, right);
    HashShared(h, engine);
    return h.value();
}

uint64_t SessionChecksum(const Engine& engine) {
    Fnv1a h;
    h.Text(engine.sceneName());
    h.U64(engine.time.frameCount);
    // Hands go in as AllObjects lists them, so another order gives another checksum; destroyed
    // objects are skipped.
    for (const GameObject* o : engine.AllObjects())
        if (const HandCore* hand = o->destroyed ? nullptr : o->GetBehaviour<HandCore>()) {
            h.Text(o->name());
            HashHand(h, *hand);
        }
    HashShared(h, engine);
    return h.value();
}

}  // namespace topple
