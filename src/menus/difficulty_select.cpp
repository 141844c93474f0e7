#include "menus/difficulty_select.h"

#include "platform/engine.h"
#include "platform/errors.h"
#include "platform/fader.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {

DifficultySelect::DifficultySelect() {
    RegisterHandler("PushBtn", &DifficultySelect::PushBtnHandler);
    RegisterHandler("CloseModal", &DifficultySelect::CloseModal);
    RegisterHandler("PushBackBtn", &DifficultySelect::PushBackBtn);
}

void DifficultySelect::PushBtnHandler(std::optional<int> key) {
    if (!key) {
        ReportProgrammerError("DifficultySelect.PushBtn needs a key; ignored");
        return;
    }
    PushBtn(*key);
}

void DifficultySelect::Start() {
    const char* cls = ClassName();
    for (GameObject* b : LockBtn) RequireRef(b, cls, "LockBtn");
    for (GameObject* w : LockBtnWrap) RequireRef(w, cls, "LockBtnWrap");
    RequireRef(Modal, cls, "Modal");
    RequireRef(ModalText, cls, "ModalText");

    const int cleared = SaveData::ClearedDifficulty(engine().store);
    for (int i = 0; i < 4; ++i) {
        // Entry i stands for difficulty i + 2 and needs i + 1 cleared: with 2 cleared, entries 0
        // and 1 open, while difficulties 4 and 5 keep their covers.
        if (cleared < i + 1) continue;
        if (LockBtn[i] && LockBtn[i]->button) LockBtn[i]->button->interactable = true;
        if (LockBtnWrap[i]) LockBtnWrap[i]->SetActive(false);
    }
}

void DifficultySelect::Update() {
    if (selectedBtn < 1 || selectedBtn > 4) return;
    if (ModalText && ModalText->text) ModalText->text->text = notices[static_cast<size_t>(selectedBtn - 1)];
}

void DifficultySelect::Leave(const char* scene) {
    // Not reset in this class, so a later tap can't replace the Difficulty already stored.
    leaving_ = true;
    SceneFader::Get(engine()).TransScene(scene, 0.2f);
}

void DifficultySelect::PushBtn(int key) {
    if (leaving_) return;
    if (key == 1) {
        Shared().EnemyHand.Difficulty = 1;
        Leave(SaveData::TutorialDone(engine().store) ? "Hub" : "Tutorial");
    } else if (key >= 2 && key <= 5) {
        Shared().EnemyHand.Difficulty = key;
        Leave("Hub");
    } else if (key >= 12 && key <= 15) {
        if (Modal) Modal->SetActive(true);
        // Cover keys 12 to 15 become notices 1 to 4: key 13, from difficulty 3, gives 2, the
        // Normal mode text.
        selectedBtn = key - 11;
    }
}

void DifficultySelect::CloseModal() {
    if (Modal) Modal->SetActive(false);
    selectedBtn = 0;
}

void DifficultySelect::PushBackBtn() {
    if (leaving_) return;
    Leave("PlayerSelect");
}

}  // namespace topple
