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

    GameObject& canvas = kit.Canvas({.name = "Canvas"});
    // The backdrop, behind the safe area the rest keeps to, grown to reach
    // the edges of the tallest and the widest screens.
    GameObject& bg = kit.Canvas({.name = "Background", .order = -1000, .safeArea = false});
    bg.image.emplace();
    bg.image->sprite = "select_bg";
    bg.localScale = {1.35f, 1.35f, 1};
    bg.image->raycastTarget = false;
    GameObject& back = kit.Image("BackBtn", &canvas, "select_back", -290, 570, 110, 110);
    back.button.emplace();
    ds.BindButton(back, &DifficultySelect::PushBackBtn);
    SetAction(back, ButtonAction::Back);
    back.SetAnchor(UIAnchor::TopLeft);
    kit.Text("TitleText", &canvas, "title", 0, 462, 680, 80, 50);

    const char* names[5] = {"easy", "normal", "hard", "very_hard", "extreme"};
    constexpr float kTopY = 270, kStep = 148;
    for (int d = 1; d <= 5; ++d) {
        const float y = kTopY - (d - 1) * kStep;
        GameObject& btn = kit.Image("DifficultyBtn" + std::to_string(d), &canvas, "select_diff" + std::to_string(d), 0,
                                    y, 520, 130);
        btn.button.emplace();
        ds.BindButton(btn, &DifficultySelect::PushBtnHandler, d);
        // The name keeps between the lock's place on the left and the
        // difficulty's stars on the right (d stars, each 34 wide).
        const float left = -180, right = 218 - 34.f * d;
        kit.Text("Label", &btn, names[d - 1], (left + right) / 2, 4, right - left, 70, kit.japanese() ? 38 : 42);
        if (d == 1) continue;
        btn.button->interactable = false;  // until the difficulty before is cleared
        GameObject& cover = kit.Image("LockBtnWrap" + std::to_string(d), &canvas, "select_diff_lock", 0, y, 520, 130);
        cover.button.emplace();
        ds.BindButton(cover, &DifficultySelect::PushBtnHandler, 12 + (d - 2));
        ds.LockBtn[d - 2] = &btn;
        ds.LockBtnWrap[d - 2] = &cover;
    }

    // The lock notice.
    const DialogParts notice = kit.Dialog({.name = "Modal", .order = 10, .sprite = "panel_small", .y = 40,
            .title = TextLayout{.name = "ModalTitle", .text = "locked", .y = 146, .w = 500, .h = 64, .size = 44},
            .message = TextLayout{.name = "ModalText", .y = 20, .w = 500, .h = 120, .size = 36}});
    GameObject& ok = kit.Button({.name = "ModalOKBtn", .parent = notice.panel, .sprite = "btn_small", .label = "ok",
            .y = -118, .w = 220, .h = 90, .size = 40});
    ds.BindButton(ok, &DifficultySelect::CloseModal);
    SetAction(ok, ButtonAction::Back);

    ds.Modal = &notice.cover;
    ds.ModalText = notice.message;
    ds.notices = {kit.T("locked_normal"), kit.T("locked_hard"), kit.T("locked_very_hard"), kit.T("locked_extreme")};
}

void RegisterDifficultySelectScene(Engine& engine) {
    engine.RegisterScene("DifficultySelect", [](Engine& e) { BuildDifficultySelectScene(e); });
}

}  // namespace topple
