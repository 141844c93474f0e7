// The nine characters: their names, the sprite names of their rig parts and
// the tuning values that give a fighter its strength, reach, speed and
// balance. The character number (0 to 8) is the only key.
#pragma once

#include <array>
#include <string>

namespace topple {

constexpr int kCharacterCount = 9;
// The character met only as the computer's opponent on the extra stage.
constexpr int kExtraStageCharacter = 8;

// One column of a fighter table, and the tuning of a hand: a hand holds
// the column of its character (its power goes to the class-wide
// `atkPower`). The limits and the lean are whole degrees in the tables; a
// hand keeps them as floats, since the story difficulty scales them. Times
// are seconds of scaled time, angles degrees, speeds degrees per frame.
struct FighterParams {
    float atkPower;
    float rightRotateSpeed;  // degrees per frame a right tilt recovers
    float leftRotateSpeed;   // degrees per frame a left tilt recovers
    float rightRotate;       // topples once below this
    float leftRotate;        // topples once above this
    float normalCollider;    // push per unit of opponent power, ordinary hit
    float weakCollider;      // push per unit of opponent power, counter hit
    float atkBody;           // lean per attack
    float atk0;              // press to swing
    float atk1;              // swing tweens
    float counterDelay;      // swing start to the end of the counter window
    float atkDelay;          // then to the end of the active swing
    float atk2;              // return tweens after a swing
    float attackGap;         // return start to the next action
    float avoid0;            // dodge tweens
    float avoidDelay;        // hit box off during a dodge
    float avoid1;            // return tweens after a dodge
    float avoidGap;          // open to a counter after a dodge
    float colBodySpeed;      // body push tween on a hit
    float colArmSpeed0;      // arm recoil tweens
    float colArmDelay;       // length of the recoil
    float colArmSpeed1;      // arm return tweens after a recoil
};

// The human-fighter table (story human, both two-player fighters). Column 0
// is also every hand's construction value. A number outside 0..8 reads the
// nearest character.
const FighterParams& HumanFighterParams(int character);
// The computer-fighter table: the human table with four values of
// character 1 changed.
const FighterParams& ComputerFighterParams(int character);

// "Sho", "Robert", ... "Evil Sho".
const char* CharacterName(int character);

// The five rig parts of a fighter, each one sprite per character.
enum class FighterPart { Foot, Body, Zyouwan, Zenwan, Hand };
constexpr FighterPart kFighterParts[] = {FighterPart::Foot, FighterPart::Body, FighterPart::Zyouwan,
                                         FighterPart::Zenwan, FighterPart::Hand};
// The sprite of a part of a character: "foot0".."foot8", "body0"..,
// "zyouwan0".., "zenwan0".., "hand0"..; the art registers the same names.
std::string FighterSpriteName(FighterPart part, int character);

// The five sprite arrays of a hand controller (and of a character picture),
// one entry per character number.
struct FighterSpriteSet {
    std::array<std::string, kCharacterCount> footImg, bodyImg, zyouwanImg, zenwanImg, handImg;
};
// Every entry is FighterSpriteName of its part and character.
const FighterSpriteSet& StandardFighterSprites();

// The computer's character on story stage `stage` (1 to 8) against the
// human's character `human`: the ladder meets the other eight characters in
// ascending order, skipping the human's own. Stage 8 is always character 8.
int StoryOpponent(int stage, int human);

}  // namespace topple
