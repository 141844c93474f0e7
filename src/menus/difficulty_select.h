// The difficulty select controller `DifficultySelect` of the scene
// "DifficultySelect": five difficulties, Easy always open and each further
// one opened by clearing the one before ("CLEAREDDIF"), a notice for the
// locked ones, and Easy leading through the tutorial until it has been
// finished once.
#pragma once

#include <array>
#include <string>

#include "platform/behaviour.h"

namespace topple {

class DifficultySelect final : public Behaviour {
public:
    DifficultySelect();
    const char* ClassName() const override { return "DifficultySelect"; }

    // Scene references.
    std::array<GameObject*, 4> LockBtn{};      // difficulties 2 to 5, disabled until opened
    std::array<GameObject*, 4> LockBtnWrap{};  // their lock covers; cover i reports key 12+i
    GameObject* Modal = nullptr;
    GameObject* ModalText = nullptr;
    // The lock notices of difficulties 2 to 5 in the player's language,
    // given by the scene.
    std::array<std::string, 4> notices;

    void Start() override;
    void Update() override;

    // Button handlers (registered under the same names).
    void PushBtn(int key);
    // "PushBtn" as a button calls it: a call without a key is refused.
    void PushBtnHandler(std::optional<int> key);
    void CloseModal();
    void PushBackBtn();

    // The open lock notice: 0 none, 1 to 4 that of difficulty 2 to 5.
    int selectedBtn = 0;
    // The scene is being left: later taps do nothing.
    bool leaving() const { return leaving_; }

private:
    void Leave(const char* scene);
    bool leaving_ = false;
};

}  // namespace topple
