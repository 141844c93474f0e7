// The story match controller `Main` of the scene "Main". One load of the
// scene is one round: the controller runs the round intro, the timer and
// the decay of the time score, the time-up judgement, pause, resume and
// giving up, and the result screen's buttons that leave the scene. The
// hands score the rounds; the second round win of a side starts the bout
// result, GetPoint2.
#pragma once

#include <array>
#include <string>

#include "platform/behaviour.h"

namespace topple {

class Main final : public Behaviour {
public:
    Main();
    const char* ClassName() const override { return "Main"; }

    // Scene references.
    GameObject* roundText = nullptr;
    GameObject* fightText = nullptr;
    GameObject* countText = nullptr;
    GameObject* countWrap = nullptr;
    std::array<GameObject*, 4> winWrap{};  // 0, 1: the human's; 2, 3: the computer's
    GameObject* stageClearText = nullptr;
    GameObject* scoreText = nullptr;
    GameObject* homeBtnObj = nullptr;
    GameObject* coinText = nullptr;
    GameObject* gameOverText = nullptr;
    GameObject* pauseBtn = nullptr;
    std::string winIcon = "win_icon";
    GameObject* gameBtns = nullptr;
    GameObject* clearBtns = nullptr;
    GameObject* modalPanel = nullptr;
    GameObject* cautionModalPanel = nullptr;
    GameObject* TimeUpText = nullptr;
    GameObject* JudgeText = nullptr;
    std::string roundSE = "roundSE";
    std::string fightSE = "fightSE";
    std::string fanfareSE = "fanfareSE";
    GameObject* ContiModal = nullptr;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // Button handlers (registered under the same names).
    void PushPauseBtn();
    void PushReStartBtn();
    void PushPreExitBtn();
    void PushExitBtn();
    void PushNextBtn();
    void PushHomeBtn();

    // Starts the bout result with the winner (1: the human, 2: the
    // computer); also registered as the handler "GetPoint2".
    void StartGetPoint2(int winner);

    float TimeCount() const { return timeCount; }
    float BonusScore() const { return bonusScore; }

private:
    Seq RoundText();
    Seq TimeUp();
    Seq GetPoint2(int winner);
    void DifficultyScore();
    void Music();

    // Per-round state, fresh at every load of the scene.
    float timeCount = 30;    // seconds left
    float timeDecline = 20;  // time score lost per second of fighting
    float bonusScore = 500;  // straight-win bonus, from the difficulty
};

// A number as the timer and the result texts show it: no decimals, halves
// rounded away from zero ("29.5" -> "30").
std::string FormatF0(float value);

}  // namespace topple
