#include "menus/difficulty_select_scene.h"

#include <string>

#include "menus/difficulty_select.h"
#include "platform/engine.h"
#include "presentation/scene_kit.h"

namespace topple {

TextTable& DifficultySelectTexts() {
    static TextTable texts("DifficultySelect", {"en", "ja"}, {
        {"title", {"Select Difficulty", "難易度選択"}},
        {"easy", {"Easy", "EASY"}},
        {"normal", {"Normal", "NORMAL"}},
        {"hard", {"Hard", "HARD"}},
        {"very_hard", {"Very Hard", "VERY HARD"}},
        {"extreme", {"Extreme", "EXTREME"}},
        {"locked", {"Locked", "ロック中"}},
        {"ok", {"OK", "OK"}},
        {"locked_normal", {"Release after completing\nEasy mode.", "EASYクリア後に解放"}},
        {"locked_hard", {"Release after completing\nNormal mode.", "NORMALクリア後に解放"}},
        {"locked_very_hard", {"Release after completing\nHard mode.", "HARDクリア後に解放"}},
        {"locked_extreme", {"Release after completing\nVery Hard mode.", "VERY HARDクリア後に解放"}},
    });
    return texts;
}

void BuildDifficultySelectScene(Engine& engine) {
    SceneKit kit(engine, DifficultySelectTexts());
    BuildDifficultySelectScene(kit);
}

void BuildDifficultySelectScene(SceneKit& kit) {
    Engine& e = kit.engine();
    GameObject& ctrlObj = e.CreateObject("DifficultySelect");
    DifficultySelect& ds = ctrlObj.AddBehaviour<DifficultySelect>();

    GameObject& canvas = kit.Ui("Canvas", nullptr, 0, 0, kCanvasWidth, kCanvasHeight);
    // The backdrop, behind the safe area the rest keeps to, grown to reach
    // the edges of the tallest and the widest screens.
    GameObject& bg = kit.Image("Background", nullptr, "select_bg", 0, 0, kCanvasWidth, kCanvasHeight);
    bg.canvasOrder = -1000;
    bg.localScale = {1.35f, 1.35f, 1};
    bg.image->raycastTarget = false;
    GameObject& back = kit.Image("BackBtn", &canvas, "select_back", -290, 570, 110, 110);
    back.button.emplace();
    ds.BindButton(back, &DifficultySelect::PushBackBtn);
    SetAction(back, ButtonAction::Back);
    kit.Text("TitleText", &canvas, "title", 0, 462, 680, 80, 50);

    const char* names[5] = {"easy", "normal", "hard", "very_hard", "extreme"};
    constexpr float kTopY = 270, kStep = 148;
    for (int d = 1; d <= 5; ++d) {
        const float y = kTopY - (d - 1) * kStep;
        GameObject& btn = kit.Image("DifficultyBtn" + std::to_string(d), &canvas, "select_diff" + std::to_string(d), 0,
                                    y, 520, 130);
        btn.button.emplace();
        ds.BindButton(btn, &DifficultySelect::PushBtnHandler, d);
        kit.Text("Label", &btn, names[d - 1], -56, 4, 300, 70, 42);
        if (d == 1) continue;
        btn.button->interactable = false;  // until the difficulty before is cleared
        GameObject& cover = kit.Image("LockBtnWrap" + std::to_string(d), &canvas, "select_diff_lock", 0, y, 520, 130);
        cover.button.emplace();
        ds.BindButton(cover, &DifficultySelect::PushBtnHandler, 12 + (d - 2));
        ds.LockBtn[d - 2] = &btn;
        ds.LockBtnWrap[d - 2] = &cover;
    }

    // The lock notice.
    GameObject& modal = kit.DimCover("Modal", 10);
    GameObject& panel = kit.Image("Panel", &modal, "panel_small", 0, 40, 560, 400);
    kit.Text("ModalTitle", &panel, "locked", 0, 146, 500, 64, 44);
    GameObject& text = kit.Text("ModalText", &panel, "", 0, 20, 500, 120, 36);
    GameObject& ok = kit.Button("ModalOKBtn", &panel, "btn_small", "ok", 0, -118, 220, 90, 40);
    ds.BindButton(ok, &DifficultySelect::CloseModal);
    SetAction(ok, ButtonAction::Back);
    modal.SetActive(false);

    ds.Modal = &modal;
    ds.ModalText = &text;
    ds.notices = {kit.T("locked_normal"), kit.T("locked_hard"), kit.T("locked_very_hard"), kit.T("locked_extreme")};
}

void RegisterDifficultySelectScene(Engine& engine) {
    engine.RegisterScene("DifficultySelect", [](Engine& e) { BuildDifficultySelectScene(e); });
}

}  // namespace topple
