#include "menus/title_scene.h"

#include "combat/hand_core.h"
#include "menus/controls_panel.h"
#include "menus/get_coin_manager.h"
#include "menus/title.h"
#include "monetisation/my_app_ad.h"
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

const SceneTexts& TitleSceneTexts() {
    static const SceneTexts texts = {
        {"Story", "ストーリー"},
        {"2 Players", "ふたりで対戦"},
        {"Finish the tutorial to unlock 2 Players", "チュートリアルをクリアすると遊べます"},
        {"Continue your run?", "続きから遊びますか？"},
        {"Resume from stage {stage}?", "ステージ{stage}から再開しますか？"},
        {"Yes", "はい"},
        {"No", "いいえ"},
        {"Enjoying Topple?", "楽しんでいますか？"},
        {"If you like the game, please\nleave a review in the store.\nAs thanks, you get 500 coins!",
         "気に入ったら、ストアで\nレビューをお願いします。\nお礼に500コインをどうぞ！"},
        {"Write a review", "レビューを書く"},
        {"How to play", "遊び方"},
        {"Attack swings your arm\nand pushes the other fighter.\nDodge ducks out of a swing.\nHit during their swing: Counter!\n"
         "Lean too far and you topple.\nAt time up, the busier one wins.",
         "攻撃ボタンで腕をふって\n相手を押しましょう。\n回避ボタンで攻撃をかわせます。\n相手の攻撃中に当てるとカウンター！\n"
         "体が傾きすぎると倒れて負け。\n時間切れは、多く動いたほうの勝ち。"},
        {"New difficulty!", "新しい難易度！"},
        {"A harder difficulty is now open.\nTry it in the story!", "さらに難しい難易度が\n遊べるようになりました！"},
        {"OK", "OK"},
        {"Controls", "操作設定"},
        {"Player 1 Attack", "1P 攻撃"},
        {"Player 1 Dodge", "1P 回避"},
        {"Player 2 Attack", "2P 攻撃"},
        {"Player 2 Dodge", "2P 回避"},
        {"Pause", "ポーズ"},
        {"Key", "キー"},
        {"Pad", "パッド"},
        {"Reset", "リセット"},
        {"Choose an action to change it", "変更する操作を選んでください"},
        {"Press a key or pad button\n(Escape cancels)", "キーかパッドのボタンを押してください\n（Escでキャンセル）"},
        {"That one cannot be used here", "それはここでは使えません"},
        {"Bottom button", "下ボタン"},
        {"Right button", "右ボタン"},
        {"LT", "LT"},
        {"RT", "RT"},
        {"Start", "START"},
        {"D-pad up", "十字キー上"},
        {"D-pad down", "十字キー下"},
        {"D-pad left", "十字キー左"},
        {"D-pad right", "十字キー右"},
    };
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
    GameObject& coinBtn = kit.Button("GetCoinBtn", &canvas, "title_coin_btn", "+500", -190, kTopY - 100, 250, 96, 42);
    // Grey until a video is loaded and the wait is over.
    coinBtn.image->color = {0.6f, 0.6f, 0.6f, 1};
    coinBtn.button->interactable = false;
    coinBtn.FindChild("GetCoinBtnLabel")->localPosition.x = 32;
    coinBtn.FindChild("GetCoinBtnLabel")->text->color = {0.36f, 0.2f, 0.06f, 1};
    GameObject& coinWait = kit.Text("GetCoinText", &canvas, "", -190, kTopY - 172, 250, 44, 32);
    GameObject& howToBtn = kit.Button("HowToBtn", &canvas, "title_round", "?", 185, kTopY, 96, 96, 58);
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
    kit.Label(logo, "TOPPLE", 124, kGold);

    // The modes.
    GameObject& storyBtn = kit.Button("StoryBtn", &canvas, "title_btn_story", kit.T("Story"), 0, kStoryY, 480, 140, 58);
    // It sounds its own answer (accepted or refused), not a click.
    GameObject& vsBtn = kit.Button("VSBtn", &canvas, "title_btn_vs", kit.T("2 Players"), 0, kVsY, 420, 116, 46, 0, false);
    GameObject& unlockVs = kit.Image("UnlockVSText", &canvas, "title_hint_plate", 0, kVsY - 92, 620, 64);
    kit.Label(unlockVs, kit.T("Finish the tutorial to unlock 2 Players"), 28);
    unlockVs.SetActive(false);

    title.BindButton(storyBtn, &Title::PushStoryModeBtn);
    title.BindButton(vsBtn, &Title::PushVSBtn);
    title.BindButton(howToBtn, &Title::PushHowToBtn);
    title.BindButton(soundBtn, &Title::PushSoundBtn);
    coins.BindButton(coinBtn, &GetCoinManager::ShowRewardedAd);

    // Developer shortcuts, only in a game started with --debug.
    if (e.developer) {
        title.AddDeveloperAids();
        GameObject& fill = kit.Button("DebugFillBtn", &canvas, "btn_small", "Dev: fill", -240, -590, 220, 90, 30);
        GameObject& reset = kit.Button("DebugResetBtn", &canvas, "btn_small", "Dev: reset", 240, -590, 220, 90, 30);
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
    kit.Text("Title", &small, kit.T("Continue your run?"), 0, 152, 440, 70, 40);
    GameObject& question = kit.Text("Message", &small, "", 0, 40, 500, 90, 34);
    GameObject& yes = kit.Button("YesBtn", &small, "btn_small", kit.T("Yes"), -130, -100, 220, 90, 40);
    GameObject& no = kit.Button("NoBtn", &small, "btn_small", kit.T("No"), 130, -100, 220, 90, 40);
    title.BindButton(yes, &Title::PushModalYesBtn);
    title.BindButton(no, &Title::PushModalNoBtn);
    closeButton(small, 246, 186, 0);
    modal.SetActive(false);

    // The review request.
    GameObject& review = kit.DimCover("ReviewModal", 11);
    GameObject& reviewPanel = kit.Image("Panel", &review, "panel", 0, 20, 600, 700);
    kit.Text("Title", &reviewPanel, kit.T("Enjoying Topple?"), 0, 290, 480, 90, 44);
    GameObject& reviewText = kit.Text(
        "Message", &reviewPanel, kit.T("If you like the game, please\nleave a review in the store.\nAs thanks, you get 500 coins!"),
        0, 110, 540, 200, 32);
    reviewText.text->lineSpacing = 1.3f;
    kit.Image("Coin", &reviewPanel, "title_coin", 0, -20, 56, 56);
    GameObject& reviewBtn =
        kit.Button("ReviewBtn", &reviewPanel, "btn_plain", kit.T("Write a review"), 0, -160, 360, 110, 38);
    title.BindButton(reviewBtn, &Title::PushReviewBtn);
    closeButton(reviewPanel, 266, 316, 1);
    review.SetActive(false);

    // How to play.
    GameObject& howTo = kit.DimCover("HowToModal", 12);
    GameObject& howToPanel = kit.Image("Panel", &howTo, "panel", 0, 20, 600, 700);
    kit.Text("Title", &howToPanel, kit.T("How to play"), 0, 290, 480, 90, 48);
    GameObject& howToText = kit.Text(
        "Message", &howToPanel,
        kit.T("Attack swings your arm\nand pushes the other fighter.\nDodge ducks out of a swing.\nHit during their swing: Counter!\n"
              "Lean too far and you topple.\nAt time up, the busier one wins."),
        0, 0, 540, 480, 30);
    howToText.text->lineSpacing = 1.45f;
    closeButton(howToPanel, 266, 316, 2);
    howTo.SetActive(false);

    // A harder difficulty has opened.
    GameObject& newMode = kit.DimCover("GetNewModePanel", 13);
    GameObject& newPanel = kit.Image("Panel", &newMode, "panel_small", 0, 20, 560, 400);
    kit.Text("Title", &newPanel, kit.T("New difficulty!"), 0, 152, 440, 70, 40);
    GameObject& newText =
        kit.Text("Message", &newPanel, kit.T("A harder difficulty is now open.\nTry it in the story!"), 0, 36, 500, 110, 30);
    newText.text->lineSpacing = 1.3f;
    GameObject& ok = kit.Button("OkBtn", &newPanel, "btn_small", kit.T("OK"), 0, -100, 220, 90, 40);
    title.BindButton(ok, &Title::PushNewModeCloseBtn);
    newMode.SetActive(false);

    // The controls: one row per action (its key and pad control), Reset, close.
    ControlsPanel& controls = titleObj.AddBehaviour<ControlsPanel>();
    controls.BindButton(controlsBtn, &ControlsPanel::PushControlsBtn);
    GameObject& controlsModal = kit.DimCover("ControlsModal", 14);
    GameObject& controlsPanel = kit.Image("Panel", &controlsModal, "controls_panel", 0, 20, 640, 1000);
    kit.Text("Title", &controlsPanel, kit.T("Controls"), 0, 434, 480, 90, 48);
    kit.Text("KeyHead", &controlsPanel, kit.T("Key"), 30, 334, 130, 50, 28);
    kit.Text("PadHead", &controlsPanel, kit.T("Pad"), 190, 334, 180, 50, 28);
    static const char* const kActionNames[kControlActions] = {"Player 1 Attack", "Player 1 Dodge", "Player 2 Attack",
                                                              "Player 2 Dodge", "Pause"};
    for (int i = 0; i < kControlActions; ++i) {
        const float y = 262.f - 116.f * static_cast<float>(i);
        GameObject& row = kit.Image("BindBtn" + std::to_string(i), &controlsPanel, "controls_row", 0, y, 580, 100);
        row.button.emplace();
        kit.Click(row);
        controls.BindButton(row, &ControlsPanel::PushBindBtn, i);
        GameObject& name = kit.Text("Action", &row, kit.T(kActionNames[i]), -170, 0, 220, 80, 30);
        name.text->color = {0.16f, 0.12f, 0.2f, 1};
        GameObject& key = kit.Text("Key", &row, "", 30, 0, 130, 80, 30);
        key.text->color = {0.16f, 0.12f, 0.2f, 1};
        GameObject& pad = kit.Text("Pad", &row, "", 190, 0, 180, 80, 24);
        pad.text->color = {0.16f, 0.12f, 0.2f, 1};
        controls.rows[i] = &row;
        controls.keyTexts[i] = &key;
        controls.padTexts[i] = &pad;
    }
    GameObject& controlsHint = kit.Text("Hint", &controlsPanel, "", 0, -318, 580, 90, 28);
    controlsHint.text->lineSpacing = 1.25f;
    GameObject& resetBtn = kit.Button("ResetBtn", &controlsPanel, "btn_small", kit.T("Reset"), 0, -430, 240, 90, 38);
    controls.BindButton(resetBtn, &ControlsPanel::PushResetBtn);
    GameObject& controlsClose = kit.Image("CloseBtn", &controlsPanel, "title_close", 296, 476, 76, 76);
    controlsClose.button.emplace();
    controls.BindButton(controlsClose, &ControlsPanel::PushCloseBtn);
    SetAction(controlsClose, ButtonAction::Back);
    controlsModal.SetActive(false);
    controls.modal = &controlsModal;
    controls.hint = &controlsHint;
    controls.idleText = kit.T("Choose an action to change it");
    controls.waitingText = kit.T("Press a key or pad button\n(Escape cancels)");
    controls.refusedText = kit.T("That one cannot be used here");
    static const char* const kPadNames[] = {"Bottom button", "Right button", "LT", "RT", "Start",
                                             "D-pad up", "D-pad down", "D-pad left", "D-pad right"};
    for (size_t i = 0; i < controls.padNames.size(); ++i) controls.padNames[i] = kit.T(kPadNames[i]);

    // The promotion of another game: its picture in a white frame, with a
    // close button on the frame's corner; sized when the picture arrives.
    GameObject& promo = kit.DimCover("MyAppAdPanel", 20);
    GameObject& frame = kit.Ui("MyAppAdFrame", &promo, 0, 20, 620, 880);
    frame.image.emplace();
    frame.image->raw = true;
    frame.image->color = {1, 1, 1, 1};
    GameObject& picture = kit.Ui("RawImg", &frame, 0, 0, 600, 860);
    picture.image.emplace();
    picture.image->raw = true;
    picture.button.emplace();
    GameObject& promoClose = kit.Image("MyAppAdCloseBtn", &frame, "title_close", 296, 426, 84, 84);
    promoClose.button.emplace();
    kit.Click(promoClose);
    promo.SetActive(false);
    MyAppAd& myAppAd = titleObj.AddBehaviour<MyAppAd>();
    myAppAd.BindButton(picture, &MyAppAd::PushMyAppAd);
    myAppAd.BindButton(promoClose, &MyAppAd::PushCloseBtn);
    myAppAd.ModalPanel = &promo;
    myAppAd.RawImg = &picture;
    myAppAd.Frame = &frame;
    myAppAd.CloseBtn = &promoClose;
    // The icon-style promotion's two places, under the name; nothing in the
    // game starts it.
    for (int i = 0; i < 2; ++i) {
        GameObject& icon = kit.Ui("IconRawImg" + std::to_string(i), &canvas, i == 0 ? -250.f : 250.f, 130, 132, 132);
        icon.image.emplace();
        icon.image->raw = true;
        icon.button.emplace();
        myAppAd.BindButton(icon, &MyAppAd::PushMyAppIconAd, i);
        icon.SetActive(false);
        myAppAd.IconRawImg[i] = &icon;
    }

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
    title.resumeQuestion = kit.T("Resume from stage {stage}?");
    coins.GetCoinBtn = &coinBtn;
    coins.GetCoinText = &coinWait;
    coins.CoinText = &coinText;
    coins.PlusCoinText = &plusText;
}

void RegisterTitleScene(Engine& engine) {
    engine.RegisterScene("Title", [](Engine& e) { BuildTitleScene(e); });
}

}  // namespace topple
