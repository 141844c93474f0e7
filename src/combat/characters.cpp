/*
 * Turns a character number into its tuning, name and sprite names, and a story stage into an
 * opponent's number. The balance rows become one FighterParams per character on first use; the
 * computer's table starts as a copy of the human one and has a few values replaced. Callers get
 * const references to function-local statics that last for the rest of the run, so any scaling has
 * to work on a copy.
 */
#include "combat/characters.h"

#include <algorithm>

namespace topple {

namespace {

// Keeps an index inside the tables: -1 reads character 0 and 12 reads character 8.
int Clamp(int character) { return std::clamp(character, 0, kCharacterCount - 1); }

// The balance data, one row per field as the designers keep it.
constexpr float kAtkPower[] = {1, 1.3f, 0.85f, 0.85f, 1.15f, 1.15f, 0.75f, 1.2f, 1.5f};
constexpr float kRightRotateSpeed[] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.25f};
constexpr float kLeftRotateSpeed[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.3f};
constexpr float kRightRotate[] = {325, 330, 330, 320, 330, 322, 322, 320, 315};
// Each entry is 360 minus its kRightRotate entry, so a fighter topples at the same lean either
// way: 325 and 35 are both 35 degrees from upright.
constexpr float kLeftRotate[] = {35, 30, 30, 40, 30, 38, 38, 40, 45};
constexpr float kNormalCollider[] = {10, 10, 10, 10, 11.5f, 10, 10, 10, 7};
constexpr float kWeakCollider[] = {25, 25, 25, 25, 28.75f, 25, 25, 25, 20};
constexpr float kAtkBody[] = {20, 15, 15, 17, 20, 20, 17, 17, 17};
constexpr float kAtk0[] = {0, 0.05f, 0, 0.05f, 0, 0.07f, 0, 0, 0.3f};
constexpr float kAtk1[] = {0.3f, 0.4f, 0.15f, 0.5f, 0.2f, 0.5f, 0.2f, 0.15f, 0.2f};
constexpr float kCounterDelay[] = {0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.13f, 0.15f};
constexpr float kAtkDelay[] = {0.15f, 0.05f, 0.05f, 0.05f, 0.1f, 0.05f, 0.1f, 0.07f, 0.2f};
constexpr float kAtk2[] = {0.2f, 0.25f, 0.2f, 0.3f, 0.2f, 0.3f, 0.2f, 0.2f, 0.2f};
// No gap is shorter than the kAtk2 entry of the same character; for 2 and 7 they are equal.
constexpr float kAttackGap[] = {0.3f, 0.35f, 0.2f, 0.4f, 0.25f, 0.4f, 0.25f, 0.2f, 0.3f};
constexpr float kAvoid0[] = {0.2f, 0.2f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.1f, 0.2f};
constexpr float kAvoidDelay[] = {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f};
constexpr float kAvoid1[] = {0.2f, 0.3f, 0.1f, 0.2f, 0.2f, 0.3f, 0.2f, 0.1f, 0.3f};
constexpr float kAvoidGap[] = {0.1f, 0.2f, 0.065f, 0.15f, 0.08f, 0.2f, 0.08f, 0.07f, 0.1f};
constexpr float kColBodySpeed[] = {0.3f, 0.5f, 0.25f, 0.5f, 0.27f, 0.5f, 0.27f, 0.25f, 0.5f};
constexpr float kColArmSpeed0[] = {0.3f, 0.5f, 0.25f, 0.5f, 0.27f, 0.5f, 0.27f, 0.25f, 0.5f};
// Equal to kColBodySpeed and kColArmSpeed0 in every column; change one and the recoil no longer
// lasts as long as its tweens.
constexpr float kColArmDelay[] = {0.3f, 0.5f, 0.25f, 0.5f, 0.27f, 0.5f, 0.27f, 0.25f, 0.5f};
constexpr float kColArmSpeed1[] = {0.2f, 0.4f, 0.2f, 0.4f, 0.2f, 0.4f, 0.2f, 0.2f, 0.4f};

constexpr const char* kNames[] = {"Sho", "Robert", "Isaac", "Paul", "Terry", "Steve", "Jack", "Alex", "Evil Sho"};

// The values fill FighterParams by position and all are floats, so a changed field order would
// still compile but mix up the tuning. Rows take their length from their values: a new character
// needs an entry in each.
std::array<FighterParams, kCharacterCount> HumanTable() {
    std::array<FighterParams, kCharacterCount> t{};
    for (int k = 0; k < kCharacterCount; ++k)
        t[k] = {kAtkPower[k],    kRightRotateSpeed[k], kLeftRotateSpeed[k], kRightRotate[k], kLeftRotate[k],
                kNormalCollider[k], kWeakCollider[k],  kAtkBody[k],         kAtk0[k],        kAtk1[k],
                kCounterDelay[k],  kAtkDelay[k],       kAtk2[k],            kAttackGap[k],   kAvoid0[k],
                kAvoidDelay[k],    kAvoid1[k],         kAvoidGap[k],        kColBodySpeed[k], kColArmSpeed0[k],
                kColArmDelay[k],   kColArmSpeed1[k]};
    return t;
}

std::array<FighterParams, kCharacterCount> ComputerTable() {
    std::array<FighterParams, kCharacterCount> t = HumanTable();
    // The computer's Robert hits a little softer and swings slower.
    t[1].atkPower = 1.25f;
    t[1].atk1 = 0.5f;
    t[1].atk2 = 0.3f;
    t[1].attackGap = 0.4f;
    return t;
}

}  // namespace

const FighterParams& HumanFighterParams(int character) {
    static const std::array<FighterParams, kCharacterCount> table = HumanTable();
    return table[Clamp(character)];
}

const FighterParams& ComputerFighterParams(int character) {
    static const std::array<FighterParams, kCharacterCount> table = ComputerTable();
    return table[Clamp(character)];
}

const char* CharacterName(int character) { return kNames[Clamp(character)]; }

// The number is used as given, without the clamp the tables have: Body and 3 make body3.
std::string FighterSpriteName(FighterPart part, int character) {
    const char* prefix = "foot";
    switch (part) {
        case FighterPart::Foot: prefix = "foot"; break;
        case FighterPart::Body: prefix = "body"; break;
        case FighterPart::Zyouwan: prefix = "zyouwan"; break;
        case FighterPart::Zenwan: prefix = "zenwan"; break;
        case FighterPart::Hand: prefix = "hand"; break;
    }
    return prefix + std::to_string(character);
}

const FighterSpriteSet& StandardFighterSprites() {
    static const FighterSpriteSet set = [] {
        FighterSpriteSet s;
        for (int k = 0; k < kCharacterCount; ++k) {
            s.footImg[k] = FighterSpriteName(FighterPart::Foot, k);
            s.bodyImg[k] = FighterSpriteName(FighterPart::Body, k);
            s.zyouwanImg[k] = FighterSpriteName(FighterPart::Zyouwan, k);
            s.zenwanImg[k] = FighterSpriteName(FighterPart::Zenwan, k);
            s.handImg[k] = FighterSpriteName(FighterPart::Hand, k);
        }
        return s;
    }();
    return set;
}

int StoryOpponent(int stage, int human) {
    // A stage before the first counts as the first, one past the last as the last.
    stage = std::clamp(stage, 1, kCharacterCount);
    // Stage s meets character s - 1 until that would be the human's own number, and from there on
    // s itself. With human 3, stage 3 gives 2 and stage 4 gives 4; stage 9 gives 9, which the
    // clamp turns into 8.
    const int k = human < stage ? stage : stage - 1;
    // Stage 9 exists only for the moment after the extra stage is won; a
    // scene built then still needs a drawable opponent.
    return Clamp(k);
}

}  // namespace topple
