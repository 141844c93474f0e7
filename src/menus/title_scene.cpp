#include "menus/title_scene.h"

#include "combat/hand_core.h"
#include "menus/controls_panel_builder.h"
#include "menus/get_coin_manager.h"
#include "menus/settings_panel.h"
#include "menus/title.h"
#include "menus/promotion_panel_builder.h"
#include "menus/settings_panel_builder.h"
#include "platform/engine.h"
#include "presentation/fighter_rig.h"
#include "presentation/scene_kit.h"

namespace topple {

namespace {
// The top bar: balance, free coins, how to play, sound. It keeps to the
// top corners of the safe area, the name under it.
constexpr float kTopY = 578;
// The mode buttons keep to the bottom edge, above the banner ad there.
constexpr float kStoryY = -262;
constexpr float kVsY = -404;
// A close button's tap area: a fingertip, a little more than its art.
constexpr float kCloseTap = 88;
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
    // The kit lives only for this call, so nothing built with it may keep a reference to it.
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

    GameObject& canvas = kit.Canvas({.name = "Canvas"});

    // The top bar.
    GameObject& coinPlate = kit.Image("CoinPlate", &canvas, "title_coin_plate", -190, kTopY, 300, 84);
    GameObject& coinText = kit.Text("CoinText", &coinPlate, "", 34, 0, 210, 70, 46, kGold);
    GameObject& plusText = kit.Text("PlusCoinText", &canvas, "", 70, kTopY, 130, 60, 36, kGold);
    GameObject& coinBtn = kit.Button({.name = "GetCoinBtn", .parent = &canvas, .sprite = "title_coin_btn",
            .label = Verbatim("+500"), .x = -190, .y = kTopY - 100, .w = 250, .h = 96, .size = 42});
    // Grey until a video is loaded and the wait is over.
    coinBtn.image->color = {0.6f, 0.6f, 0.6f, 1};
    coinBtn.button->interactable = false;
    coinBtn.FindChild("GetCoinBtnLabel")->localPosition.x = 32;
    coinBtn.FindChild("GetCoinBtnLabel")->text->color = {0.36f, 0.2f, 0.06f, 1};
    // The time left of the wait, white on a dark plate of its own: it reads
    // whatever of the sky is behind it on the screen's shape.
    GameObject& waitPlate = kit.Image("GetCoinPlate", &canvas, "title_wait_plate", -190, kTopY - 172, 136, 46);
    waitPlate.image->raycastTarget = false;
    waitPlate.SetActive(false);
    GameObject& coinWait = kit.Text("GetCoinText", &waitPlate, "", 0, 0, 120, 40, 30);
    for (GameObject* o : {&coinPlate, &plusText, &coinBtn, &waitPlate}) o->SetAnchor(UIAnchor::TopLeft);
    GameObject& howToBtn = kit.Button({.name = "HowToBtn", .parent = &canvas, .sprite = "title_round",
            .label = Verbatim("?"), .x = 185, .y = kTopY, .w = 96, .h = 96, .size = 58});
    GameObject& soundBtn = kit.Image("SoundBtn", &canvas, "title_sound_on", 295, kTopY, 96, 96);
    soundBtn.button.emplace();
    // The settings, under the sound switch.
    GameObject& settingsBtn = kit.Image("SettingsBtn", &canvas, "settings_btn", 295, kTopY - 112, 96, 96);
    settingsBtn.button.emplace();
    for (GameObject* o : {&howToBtn, &soundBtn, &settingsBtn}) o->SetAnchor(UIAnchor::TopRight);

    // The name.
    GameObject& logo = kit.Image("Logo", &canvas, "title_logo", 0, 286, 620, 200);
    kit.Label(logo, Verbatim("TOPPLE"), 124, kGold);
    logo.SetAnchor(UIAnchor::Top);

    // The modes.
    GameObject& storyBtn = kit.Button({.name = "StoryBtn", .parent = &canvas, .sprite = "title_btn_story",
            .label = "story", .y = kStoryY, .w = 480, .h = 140, .size = 58});
    // It sounds its own answer (accepted or refused), not a click.
    GameObject& vsBtn = kit.Button({.name = "VSBtn", .parent = &canvas, .sprite = "title_btn_vs",
            .label = "two_players", .y = kVsY, .w = 420, .h = 116, .size = 46, .click = false});
    // Its lock shows on it until the tutorial is done; a tap still goes to it.
    GameObject& vsLock = kit.Image("VSLockBadge", &vsBtn, "title_lock_badge", 186, 40, 72, 72);
    vsLock.image->raycastTarget = false;
    GameObject& unlockVs = kit.Image("UnlockVSText", &canvas, "title_hint_plate", 0, kVsY - 92, 620, 64);
    kit.Label(unlockVs, "two_players_locked", 28);
    unlockVs.SetActive(false);
    for (GameObject* o : {&storyBtn, &vsBtn, &unlockVs}) o->SetAnchor(UIAnchor::Bottom);

    title.BindButton(storyBtn, &Title::PushStoryModeBtn);
    title.BindButton(vsBtn, &Title::PushVSBtn);
    title.BindButton(howToBtn, &Title::PushHowToBtn);
    title.BindButton(soundBtn, &Title::PushSoundBtn);
    coins.BindButton(coinBtn, &GetCoinManager::ShowRewardedAd);

    // Developer shortcuts, only in a game started with --debug.
    if (e.developer) {
        title.AddDeveloperAids();
        GameObject& fill = kit.Button({.name = "DebugFillBtn", .parent = &canvas, .sprite = "btn_small",
                .label = "dev_fill", .x = -240, .y = -590, .w = 220, .h = 90, .size = 30});
        GameObject& reset = kit.Button({.name = "DebugResetBtn", .parent = &canvas, .sprite = "btn_small",
                .label = "dev_reset", .x = 240, .y = -590, .w = 220, .h = 90, .size = 30});
        title.BindButton(fill, &Title::DebugBtn, 1);
        title.BindButton(reset, &Title::DebugBtn, 0);
    }

    // Dialogs. Each cover dims the title and takes every touch outside its panel.
    auto closeButton = [&](GameObject& panel, float x, float y, int key) {
        GameObject& close = kit.Image("CloseBtn", &panel, "title_close", x, y, kCloseTap, kCloseTap);
        close.button.emplace();
        title.BindButton(close, &Title::PushModalCloseBtn, key);
    };

    // The resume offer.
    const DialogParts resume = kit.Dialog({.name = "ModalPanel", .order = 10, .sprite = "panel_small",
            .title = TextLayout{.text = "resume_title", .y = 152, .w = 440, .h = 70, .size = 40},
            .message = TextLayout{.y = 40, .w = 500, .h = 90, .size = 34}});
    GameObject& yes = kit.Button({.name = "YesBtn", .parent = resume.panel, .sprite = "btn_small", .label = "yes",
            .x = -130, .y = -100, .w = 220, .h = 90, .size = 40});
    // "No" deletes the stored run.
    GameObject& no = kit.Button({.name = "NoBtn", .parent = resume.panel, .sprite = "btn_small", .label = "no",
            .x = 130, .y = -100, .w = 220, .h = 90, .size = 40, .style = ButtonStyle::Destructive});
    title.BindButton(yes, &Title::PushModalYesBtn);
    title.BindButton(no, &Title::PushModalNoBtn);
    closeButton(*resume.panel, 246, 186, 0);

    // The review request.
    const DialogParts review = kit.Dialog({.name = "ReviewModal", .order = 11, .sprite = "panel", .w = 600, .h = 700,
            .title = TextLayout{.text = "review_title", .y = 290, .w = 480, .h = 90, .size = 44},
            .message = TextLayout{.text = "review_message", .y = 110, .w = 540, .h = 200, .size = 32,
                    .lineSpacing = 1.3f}});
    kit.Image("Coin", review.panel, "title_coin", 0, -20, 56, 56);
    GameObject& reviewBtn = kit.Button({.name = "ReviewBtn", .parent = review.panel, .sprite = "btn_plain",
            .label = "review_button", .y = -160, .w = 360, .h = 110, .size = 38});
    title.BindButton(reviewBtn, &Title::PushReviewBtn);
    closeButton(*review.panel, 266, 316, 1);

    // How to play.
    const DialogParts howTo = kit.Dialog({.name = "HowToModal", .order = 12, .sprite = "panel", .w = 600, .h = 700,
            .title = TextLayout{.text = "how_to_title", .y = 290, .w = 480, .h = 90, .size = 48},
            .message = TextLayout{.text = "how_to_message", .w = 540, .h = 480, .size = 30, .lineSpacing = 1.45f}});
    closeButton(*howTo.panel, 266, 316, 2);

    // A harder difficulty has opened.
    const DialogParts newMode = kit.Dialog({.name = "GetNewModePanel", .order = 13, .sprite = "panel_small",
            .title = TextLayout{.text = "new_mode_title", .y = 152, .w = 440, .h = 70, .size = 40},
            .message = TextLayout{.text = "new_mode_message", .y = 36, .w = 500, .h = 110, .size = 30,
                    .lineSpacing = 1.3f}});
    GameObject& ok = kit.Button({.name = "OkBtn", .parent = newMode.panel, .sprite = "btn_small", .label = "ok",
            .y = -100, .w = 220, .h = 90, .size = 40});
    title.BindButton(ok, &Title::PushNewModeCloseBtn);

    // The settings, the controls panel (a row of the settings opens it) and
    // the promotion of another game, over the title.
    SceneKit settingsKit(e, SettingsPanelTexts());
    SettingsPanel& settings = BuildSettingsPanel(settingsKit, titleObj, settingsBtn, title);
    SceneKit controlsKit(e, ControlsPanelTexts());
    BuildControlsPanel(controlsKit, titleObj, *settings.rows[SettingsPanel::kControls]);
    BuildPromotionPanel(kit, titleObj, canvas);

    // Wiring.
    title.modalPanel = &resume.cover;
    title.modalMessage = resume.message;
    title.reviewModal = &review.cover;
    title.howToModal = &howTo.cover;
    title.howToBtn = &howToBtn;
    title.CoinText = &coinText;
    title.UnlockVSText = &unlockVs;
    title.VSLockBadge = &vsLock;
    title.SoundBtn = &soundBtn;
    title.GetNewModePanel = &newMode.cover;
    title.resumeQuestion = kit.T("resume_question");
    coins.GetCoinBtn = &coinBtn;
    coins.GetCoinText = &coinWait;
    coins.GetCoinPlate = &waitPlate;
    coins.CoinText = &coinText;
    coins.PlusCoinText = &plusText;
}

void RegisterTitleScene(Engine& engine) {
    // The lambda picks the overload that takes the engine and makes its own kit.
    engine.RegisterScene("Title", [](Engine& e) { BuildTitleScene(e); });
}

}  // namespace topple
