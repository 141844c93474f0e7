#include "menus/title_scene.h"

#include "combat/hand_core.h"
#include "menus/controls_panel_builder.h"
#include "menus/get_coin_manager.h"
#include "menus/title.h"
#include "menus/promotion_panel_builder.h"
#include "platform/engine.h"
#include "presentation/fighter_rig.h"
#include "presentation/scene_kit.h"

namespace topple {

namespace {
// The top bar: balance, free coins, how to play, sound.
constexpr float kTopY = 578;
// The mode buttons stand above the banner ad along the bottom edge.
constexpr float kStoryY = -262;
constexpr float kVsY = -404;
}  // namespace

TextTable& TitleSceneTexts() {
    static TextTable texts("Title", {"en", "ja"}, {
        {"story", {"Story", "ストーリー"}},
        {"two_players", {"2 Players", "ふたりで対戦"}},
        {"two_players_locked", {"Finish the tutorial to unlock 2 Players", "チュートリアルをクリアすると遊べます"}},
        {"resume_title", {"Continue your run?", "続きから遊びますか？"}},
        {"resume_question", {"Resume from stage {stage}?", "ステージ{stage}から再開しますか？"}},
        {"yes", {"Yes", "はい"}},
        {"no", {"No", "いいえ"}},
        {"review_title", {"Enjoying Topple?", "楽しんでいますか？"}},
        {"review_message",
         {"If you like the game, please\nleave a review in the store.\nAs thanks, you get 500 coins!",
          "気に入ったら、ストアで\nレビューをお願いします。\nお礼に500コインをどうぞ！"}},
        {"review_button", {"Write a review", "レビューを書く"}},
        {"how_to_title", {"How to play", "遊び方"}},
        {"how_to_message",
         {"Attack swings your arm\nand pushes the other fighter.\nDodge ducks out of a swing.\nHit during their swing: Counter!\n"
          "Lean too far and you topple.\nAt time up, the busier one wins.",
          "攻撃ボタンで腕をふって\n相手を押しましょう。\n回避ボタンで攻撃をかわせます。\n相手の攻撃中に当てるとカウンター！\n"
          "体が傾きすぎると倒れて負け。\n時間切れは、多く動いたほうの勝ち。"}},
        {"new_mode_title", {"New difficulty!", "新しい難易度！"}},
        {"new_mode_message", {"A harder difficulty is now open.\nTry it in the story!", "さらに難しい難易度が\n遊べるようになりました！"}},
        {"ok", {"OK", "OK"}},
        {"dev_fill", {"dev_fill", "dev_fill"}},
        {"dev_reset", {"dev_reset", "dev_reset"}},
    });
    return texts;
}

void BuildTitleScene(Engine& engine) {
    SceneKit kit(engine, TitleSceneTexts());
    BuildTitleScene(kit);
}

void BuildTitleScene(SceneKit& kit) {
    Engine& e = kit.engine();

    GameObject& titleObj = e.CreateObject("Title");
    titleObj.audio.emplace();
    Title& title = titleObj.AddBehaviour<Title>();
    GetCoinManager& coins = titleObj.AddBehaviour<GetCoinManager>();

    // The arena, lit from behind the name, with two fighters at rest.
    kit.Sprite("Background", nullptr, "stage_bg", 0, 0, -100);
    kit.Sprite("Rays", nullptr, "title_rays", 0, 3.0f, -90);
    kit.Sprite("PPedestal", nullptr, "pedestal", -kFighterX, kFighterY, -10);
    kit.Sprite("EPedestal", nullptr, "pedestal", kFighterX, kFighterY, -10);
    BuildFighterRig(kit, "Player", 'P', -kFighterX, false, StoryLeftSide().rest, 0);
    BuildFighterRig(kit, "Enemy", 'E', kFighterX, true, StoryRightSide().rest, 1);

    GameObject& canvas = kit.Ui("Canvas", nullptr, 0, 0, kCanvasWidth, kCanvasHeight);

    // The top bar.
    GameObject& coinPlate = kit.Image("CoinPlate", &canvas, "title_coin_plate", -190, kTopY, 300, 84);
    GameObject& coinText = kit.Text("CoinText", &coinPlate, "", 34, 0, 210, 70, 46, kGold);
    GameObject& plusText = kit.Text("PlusCoinText", &canvas, "", 70, kTopY, 130, 60, 36, kGold);
    GameObject& coinBtn = kit.Button("GetCoinBtn", &canvas, "title_coin_btn", Verbatim("+500"), -190, kTopY - 100, 250, 96, 42);
    // Grey until a video is loaded and the wait is over.
    coinBtn.image->color = {0.6f, 0.6f, 0.6f, 1};
    coinBtn.button->interactable = false;
    coinBtn.FindChild("GetCoinBtnLabel")->localPosition.x = 32;
    coinBtn.FindChild("GetCoinBtnLabel")->text->color = {0.36f, 0.2f, 0.06f, 1};
    GameObject& coinWait = kit.Text("GetCoinText", &canvas, "", -190, kTopY - 172, 250, 44, 32);
    GameObject& howToBtn = kit.Button("HowToBtn", &canvas, "title_round", Verbatim("?"), 185, kTopY, 96, 96, 58);
    GameObject& soundBtn = kit.Image("SoundBtn", &canvas, "title_sound_on", 295, kTopY, 96, 96);
    soundBtn.button.emplace();
    // The controls panel's button, under the sound switch: only where there
    // are keys or pads to bind, never in a phone's touch layout.
    GameObject& controlsBtn = kit.Image("ControlsBtn", &canvas, "controls_btn", 295, kTopY - 112, 96, 96);
    controlsBtn.button.emplace();
    kit.Click(controlsBtn);
    if (e.system.touchLayout) controlsBtn.SetActive(false);

    // The name.
    GameObject& logo = kit.Image("Logo", &canvas, "title_logo", 0, 286, 620, 200);
    kit.Label(logo, Verbatim("TOPPLE"), 124, kGold);

    // The modes.
    GameObject& storyBtn = kit.Button("StoryBtn", &canvas, "title_btn_story", "story", 0, kStoryY, 480, 140, 58);
    // It sounds its own answer (accepted or refused), not a click.
    GameObject& vsBtn = kit.Button("VSBtn", &canvas, "title_btn_vs", "two_players", 0, kVsY, 420, 116, 46, 0, false);
    GameObject& unlockVs = kit.Image("UnlockVSText", &canvas, "title_hint_plate", 0, kVsY - 92, 620, 64);
    kit.Label(unlockVs, "two_players_locked", 28);
    unlockVs.SetActive(false);

    title.BindButton(storyBtn, &Title::PushStoryModeBtn);
    title.BindButton(vsBtn, &Title::PushVSBtn);
    title.BindButton(howToBtn, &Title::PushHowToBtn);
    title.BindButton(soundBtn, &Title::PushSoundBtn);
    coins.BindButton(coinBtn, &GetCoinManager::ShowRewardedAd);

    // Developer shortcuts, only in a game started with --debug.
    if (e.developer) {
        title.AddDeveloperAids();
        GameObject& fill = kit.Button("DebugFillBtn", &canvas, "btn_small", "dev_fill", -240, -590, 220, 90, 30);
        GameObject& reset = kit.Button("DebugResetBtn", &canvas, "btn_small", "dev_reset", 240, -590, 220, 90, 30);
        title.BindButton(fill, &Title::DebugBtn, 1);
        title.BindButton(reset, &Title::DebugBtn, 0);
    }

    // Panels. Each cover dims the title and takes every touch outside its panel.
    auto closeButton = [&](GameObject& panel, float x, float y, int key) {
        GameObject& close = kit.Image("CloseBtn", &panel, "title_close", x, y, 76, 76);
        close.button.emplace();
        title.BindButton(close, &Title::PushModalCloseBtn, key);
    };

    // The resume offer.
    GameObject& modal = kit.DimCover("ModalPanel", 10);
    GameObject& small = kit.Image("Panel", &modal, "panel_small", 0, 20, 560, 400);
    kit.Text("Title", &small, "resume_title", 0, 152, 440, 70, 40);
    GameObject& question = kit.Text("Message", &small, "", 0, 40, 500, 90, 34);
    GameObject& yes = kit.Button("YesBtn", &small, "btn_small", "yes", -130, -100, 220, 90, 40);
    GameObject& no = kit.Button("NoBtn", &small, "btn_small", "no", 130, -100, 220, 90, 40);
    title.BindButton(yes, &Title::PushModalYesBtn);
    title.BindButton(no, &Title::PushModalNoBtn);
    closeButton(small, 246, 186, 0);
    modal.SetActive(false);

    // The review request.
    GameObject& review = kit.DimCover("ReviewModal", 11);
    GameObject& reviewPanel = kit.Image("Panel", &review, "panel", 0, 20, 600, 700);
    kit.Text("Title", &reviewPanel, "review_title", 0, 290, 480, 90, 44);
    GameObject& reviewText = kit.Text(
        "Message", &reviewPanel, "review_message",
        0, 110, 540, 200, 32);
    reviewText.text->lineSpacing = 1.3f;
    kit.Image("Coin", &reviewPanel, "title_coin", 0, -20, 56, 56);
    GameObject& reviewBtn =
        kit.Button("ReviewBtn", &reviewPanel, "btn_plain", "review_button", 0, -160, 360, 110, 38);
    title.BindButton(reviewBtn, &Title::PushReviewBtn);
    closeButton(reviewPanel, 266, 316, 1);
    review.SetActive(false);

    // How to play.
    GameObject& howTo = kit.DimCover("HowToModal", 12);
    GameObject& howToPanel = kit.Image("Panel", &howTo, "panel", 0, 20, 600, 700);
    kit.Text("Title", &howToPanel, "how_to_title", 0, 290, 480, 90, 48);
    GameObject& howToText = kit.Text(
        "Message", &howToPanel,
        "how_to_message",
        0, 0, 540, 480, 30);
    howToText.text->lineSpacing = 1.45f;
    closeButton(howToPanel, 266, 316, 2);
    howTo.SetActive(false);

    // A harder difficulty has opened.
    GameObject& newMode = kit.DimCover("GetNewModePanel", 13);
    GameObject& newPanel = kit.Image("Panel", &newMode, "panel_small", 0, 20, 560, 400);
    kit.Text("Title", &newPanel, "new_mode_title", 0, 152, 440, 70, 40);
    GameObject& newText =
        kit.Text("Message", &newPanel, "new_mode_message", 0, 36, 500, 110, 30);
    newText.text->lineSpacing = 1.3f;
    GameObject& ok = kit.Button("OkBtn", &newPanel, "btn_small", "ok", 0, -100, 220, 90, 40);
    title.BindButton(ok, &Title::PushNewModeCloseBtn);
    newMode.SetActive(false);

    // The controls panel and the promotion of another game, over the title.
    SceneKit controlsKit(e, ControlsPanelTexts());
    BuildControlsPanel(controlsKit, titleObj, controlsBtn);
    BuildPromotionPanel(kit, titleObj, canvas);

    // Wiring.
    title.modalPanel = &modal;
    title.modalMessage = &question;
    title.reviewModal = &review;
    title.howToModal = &howTo;
    title.howToBtn = &howToBtn;
    title.CoinText = &coinText;
    title.UnlockVSText = &unlockVs;
    title.SoundBtn = &soundBtn;
    title.GetNewModePanel = &newMode;
    title.resumeQuestion = kit.T("resume_question");
    coins.GetCoinBtn = &coinBtn;
    coins.GetCoinText = &coinWait;
    coins.CoinText = &coinText;
    coins.PlusCoinText = &plusText;
}

void RegisterTitleScene(Engine& engine) {
    engine.RegisterScene("Title", [](Engine& e) { BuildTitleScene(e); });
}

}  // namespace topple
