// The tutorial's controller `Tutorial`: three short fights against a
// scripted opponent (attack, dodge, counter), one load of the scene
// "Tutorial" per step, then an end page that remembers the tutorial is
// done and leads to the stage hub.
//
// The step is `Tutorial.TutoCount` (0 attack, 1 dodge, 2 counter, 3 the
// end page); only the opponent's fall raises it (TutoEnemyHand). There is
// no timer, no round and nothing to lose, so the controller is the hands'
// match itself: the fight is on while `Tutorial.StartFlag` is set.
#pragma once

#include <array>
#include <string>

#include "combat/hand_core.h"
#include "platform/behaviour.h"
#include "platform/engine.h"

namespace topple {

class Tutorial final : public Behaviour, public HandMatch {
public:
    Tutorial();
    const char* ClassName() const override { return "Tutorial"; }

    // Scene references.
    GameObject* TitleText = nullptr;   // heading of the step
    GameObject* TutoText = nullptr;    // instruction of the step
    GameObject* AtkBtn = nullptr;
    GameObject* DogBtn = nullptr;
    GameObject* AtkTapIcon = nullptr;  // tap hints next to the buttons
    GameObject* DogTapIcon = nullptr;
    GameObject* GameStartBtn = nullptr;
    GameObject* TutoWrap = nullptr;    // the lesson overview of the first step
    std::array<Engine::Prefab, 3> Hanabi;
    GameObject* hanabiCanvas = nullptr;  // the fireworks go up on it, in front of the board
    // The heading and instruction of steps 1 and 2 and of the end page (step
    // 0's are the scene's own), in the player's language, given by the scene.
    struct StepTexts {
        std::string title, text;
    };
    std::array<StepTexts, 3> steps;

    // The end page's start button: to the stage hub.
    void GameStart();
    // Enables the buttons and hints of the step.
    void BtnManager();
    // The fireworks of the end page.
    void StartHanabi();

    // HandMatch.
    bool Fighting() const override;
    void ActionTaken(Seat, HandAction) override {}
    // Nobody loses a round here: the opponent's fall passes the step.
    Seq Lose(Seat seat, bool timeUpKey) override;

    void Start() override;

    static constexpr int kEndPage = 3;
    // Longest line of an English instruction, in characters: the panel's
    // texts are broken at spaces to fit it.
    static constexpr int kLineChars = 36;

private:
    void SetTexts(const std::string& title, const std::string& text);
    bool starting_ = false;
};

// `text` broken into lines of at most `maxChars` characters at its spaces
// (a word longer than a line keeps a line of its own); line breaks already
// in it are kept.
std::string BreakLines(const std::string& text, int maxChars);

}  // namespace topple
