// The stage hub's controller `Hub` of the scene "Hub": the short
// announcement before every story bout and before the two-player bout. It
// names the stage, dresses the two fighters' pictures and writes their
// names, marks the stage on the map of the story ladder, silences the music
// and, 2 s after the scene starts, fades into the match ("Main" for the
// story, "VSMode" for two players).
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace topple {

class Hub final : public Behaviour {
public:
    Hub();
    const char* ClassName() const override { return "Hub"; }
    void Start() override;

    // Scene references.
    GameObject* stageText = nullptr;
    GameObject* stageRoad = nullptr;  // the map of the story ladder
    GameObject* pin = nullptr;        // the current stage on the map
    // Map positions of stages 1 to 8 (element stageCount - 1), in the pin's
    // parent's units; only their horizontal position is used.
    std::vector<Vec3> pinPos;
    // The fighters' pictures: a fighter rig each (root > foot > body > upper
    // arm > forearm > hand), the first fighter (the human, or the first
    // player) and the second (the computer, or the second player).
    GameObject* PlayerImgOb1 = nullptr;
    GameObject* PlayerImgOb2 = nullptr;
    GameObject* Player1Name = nullptr;
    GameObject* Player2Name = nullptr;
    GameObject* EXFilter = nullptr;  // the map's veil over the extra stage
    // The stage titles in the player's language, given by the scene: a
    // story stage's ("Stage" and its number), the final and the extra
    // stage's, the two-player bout's.
    struct Titles {
        std::string stage, finalStage, extraStage, battleStage;
    } titles;

    // Called 2 s after the start (a delayed call, registered by this name).
    void GoToMain();
    void PlayerSprites();
    void PlayerNames();

    int player1Num() const { return player1Num_; }
    int player2Num() const { return player2Num_; }

    // The pin's map position for `stageCount` (a stage outside 1 to 8 is
    // marked at the nearest one).
    static int PinIndex(int stageCount, size_t positions);

    // The stage text moves up by this much in story mode, over the map and
    // still inside the safe area of the desktop window with a phone's insets.
    static constexpr float kStoryTitleLift = 30;
    static constexpr float kDelay = 2.f;         // scaled seconds before the match
    static constexpr float kFadeInterval = 0.2f;

private:
    void ChangeImg(GameObject* picture, int key);
    int player1Num_ = 0;
    int player2Num_ = 0;
};

}  // namespace topple
