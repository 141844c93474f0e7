// The title screen's controller: the coin balance, the story button with
// the offer to resume a stored run, the two-player button (locked until the
// tutorial is done), how to play (Japanese devices), the sound switch, the
// request to review the game with its reward, and the announcement of a
// newly opened difficulty. The free coins (`GetCoinManager`) sit on the
// same object.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/behaviour.h"

namespace topple {

class GameObject;

class Title final : public Behaviour {
public:
    const char* ClassName() const override { return "Title"; }

    // Scene references.
    GameObject* modalPanel = nullptr;       // resume offer: Yes, No, close
    GameObject* modalMessage = nullptr;     // its question, naming the stage
    GameObject* reviewModal = nullptr;      // review request: review, close
    GameObject* howToModal = nullptr;       // how to play
    GameObject* howToBtn = nullptr;         // opens howToModal (Japanese devices only)
    GameObject* CoinText = nullptr;         // the balance
    GameObject* UnlockVSText = nullptr;     // why the two-player mode is locked
    GameObject* VSLockBadge = nullptr;      // the lock on the two-player button, while it is locked
    GameObject* SoundBtn = nullptr;         // the sound switch's image
    GameObject* GetNewModePanel = nullptr;  // a harder difficulty has opened
    std::string btn = "accept";             // accept sound
    std::string ngBtn = "refuse";           // refuse sound
    // Index 0: sound off, 1: sound on.
    std::array<std::string, 2> SoundSpr{"title_sound_off", "title_sound_on"};
    // The resume question with "{stage}" where the stage number goes.
    std::string resumeQuestion;

    // The stored run, read by the story button.
    int lastStageCount = 1;
    float lastStageScore = 0;
    int lastSelectPlayer = 0;
    // The player left for the store page; coins when the game comes back.
    bool ReviewRewardFlag = false;

    Title();
    // With --debug only: the handler of the developer buttons, so that a
    // player's game has none to be called.
    void AddDeveloperAids();
    // Starts SceneStart.
    void Start() override;
    // The title's start: the balance, how to play, the music and the sound
    // switch at once, then the new difficulty and the review request.
    Seq SceneStart();
    void OnApplicationPause(bool paused) override;

    void PushStoryModeBtn();
    void PushModalYesBtn();
    void PushModalNoBtn();
    void PushModalCloseBtn(int key);
    void PushVSBtn();
    void PushReviewBtn();
    void PushHowToBtn();
    void PushSoundBtn();
    void PushNewModeCloseBtn();
    // Developer shortcuts on the store; there only in a game started with
    // --debug.
    void DebugBtn(int key);

private:
    void ShowCoins();
    void ShowVSLock();
    void ShowSound(int flag);
    void LeaveTitle();
    bool leaving_ = false;  // a scene change has begun: the buttons rest
};

}  // namespace topple
