#include "match/main_scene.h"

#include "combat/enemy_hand.h"
#include "combat/player_hand.h"
#include "match/continue_manager.h"
#include "match/main_match.h"
#include "match/result_layout.h"
#include "platform/engine.h"
#include "presentation/celebration.h"
#include "presentation/fighter_rig.h"
#include "presentation/impact.h"
#include "presentation/scene_kit.h"
#include "state/shared_state.h"

namespace topple {

namespace {
// The fight buttons stand clear of the banner ad along the bottom edge.
constexpr float kFightButtonY = -432;
}  // namespace

TextTable& MainSceneTexts() {
    static TextTable texts("Main", {"en", "ja"}, {
        {"attack", {"Attack", "攻撃"}},
        {"dodge", {"Dodge", "回避"}},
        {"fight", {"Fight!", "ファイト！"}},
        {"time_up", {"Time Up!", "タイムアップ！"}},
        {"judge", {"Judge!", "判定！"}},
        {"moves", {"Moves  ", "手数  "}},
        {"you_win", {"You Win!", "あなたの勝ち！"}},
        {"you_lose", {"You Lose...", "あなたの負け…"}},
        {"counter", {"Counter!", "カウンター！"}},
        {"stage_clear", {"Stage Clear!", "ステージクリア！"}},
        {"game_over", {"Game Over", "ゲームオーバー"}},
        {"paused", {"Paused", "一時停止"}},
        {"resume", {"Resume", "再開"}},
        {"give_up", {"Give up", "あきらめる"}},
        {"give_up_title", {"Give up the run?", "ゲームをやめますか？"}},
        {"give_up_message", {"Your progress in this run will be lost.", "このゲームの進行は失われます。"}},
        {"yes", {"Yes", "はい"}},
        {"no", {"No", "いいえ"}},
        {"next", {"Next", "次へ"}},
        {"home", {"Home", "ホーム"}},
        {"game_clear", {"Game Clear!", "ゲームクリア！"}},
        {"score", {"Score: ", "スコア: "}},
        {"best", {"\nBEST:", "\nベスト:"}},
        {"stage", {"Stage", "ステージ"}},
        {"final_stage", {"Final Stage", "ファイナルステージ"}},
        {"extra_stage", {"Extra Stage", "エクストラステージ"}},
        {"all_clear", {"Every stage cleared!", "全ステージクリア！"}},
        {"continue_title", {"Continue?", "コンティニュー？"}},
        {"continue_message",
         {"Watch a short video to try\nthis stage again.\nYour score is kept.",
          "動画を見ると、このステージに\nもう一度挑戦できます。\nスコアはそのままです。"}},
        {"continue", {"Continue", "コンティニュー"}},
        {"no_thanks", {"No thanks", "やめる"}},
    });
    return texts;
}

void BuildMainScene(Engine& engine) {
    SceneKit kit(engine, MainSceneTexts());
    BuildMainScene(kit);
}

void BuildMainScene(SceneKit& kit) {
    Engine& e = kit.engine();
    const int stage = Shared().Main.stageCount;

    // The controller first: it runs before the hands every frame.
    GameObject& mainObj = e.CreateObject("Main");
    mainObj.audio.emplace();
    Main& main = mainObj.AddBehaviour<Main>();
    ConfettiManager& confetti = mainObj.AddBehaviour<ConfettiManager>();
    GameObject& continueObj = e.CreateObject("ContinueManager");
    ContinueManager& continueManager = continueObj.AddBehaviour<ContinueManager>();

    // The stage.
    // The backdrop reaches every edge of the screen; beyond it (a desktop
    // window of another shape) the floor's colour.
    kit.Backdrop("Background", stage == 8 ? "stage_bg_extra" : "stage_bg",
                 stage == 8 ? Color{0.23f, 0.17f, 0.28f, 1} : Color{0.86f, 0.75f, 0.57f, 1});
    kit.Sprite("PPedestal", nullptr, "pedestal", -kFighterX, kFighterY, -10);
    kit.Sprite("EPedestal", nullptr, "pedestal", kFighterX, kFighterY, -10);

    // Both dressed as the first character until their hands start.
    const Rig pr = BuildFighterRig(kit, "Player", 'P', -kFighterX, false, StoryLeftSide().rest, 0);
    const Rig er = BuildFighterRig(kit, "Enemy", 'E', kFighterX, true, StoryRightSide().rest, 0);
    PlayerHand& ph = pr.hand->AddBehaviour<PlayerHand>();
    EnemyHand& eh = er.hand->AddBehaviour<EnemyHand>();

    // The final stage's extra sound.
    GameObject& aud = e.CreateObject("aud");
    aud.audio.emplace();
    aud.audio->clip = "CrowdCheer";  // the crowd of the final stage
    aud.audio->loop = true;
    aud.audio->volume = 0.7f;

    // Confetti falls behind the screen's texts and buttons, so they stay
    // readable and every tap reaches them.
    GameObject& kamiCanvas = kit.Canvas({.name = "KamiCanvas", .order = -1, .safeArea = false});

    // The fight's screen.
    GameObject& canvas = kit.Canvas({.name = "Canvas"});
    GameObject& gameBtns = kit.Fill("GameBtns", &canvas);
    // The fight buttons keep to the bottom edge, the timer, pause and win
    // marks to the top.
    GameObject& avoidBtn = kit.Button({.name = "AvoidBtn", .parent = &gameBtns, .sprite = "btn_dodge", .label = "dodge",
            .x = -215, .y = kFightButtonY, .w = 200, .h = 200, .size = 36, .labelY = -48});
    GameObject& atkBtn = kit.Button({.name = "AtkBtn", .parent = &gameBtns, .sprite = "btn_attack", .label = "attack",
            .x = 215, .y = kFightButtonY, .w = 200, .h = 200, .size = 36, .labelY = -48});
    avoidBtn.SetAnchor(UIAnchor::Bottom);
    atkBtn.SetAnchor(UIAnchor::Bottom);
    ph.BindButtons(atkBtn, avoidBtn);

    GameObject& pauseBtn = kit.Image("PauseBtn", &canvas, "btn_pause", 295, 570, 90, 90);
    pauseBtn.SetAnchor(UIAnchor::TopRight);
    pauseBtn.button.emplace();
    main.BindButton(pauseBtn, &MatchCore::PushPauseBtn);
    SetAction(pauseBtn, ButtonAction::Pause);
    pauseBtn.SetActive(false);

    GameObject& countWrap = kit.Image("CountWrap", &canvas, "timer_bg", 0, 560, 170, 116);
    countWrap.SetAnchor(UIAnchor::Top);
    GameObject& countText = kit.Text("CountText", &countWrap, Verbatim("30"), 0, -4, 150, 90, 64);
    countWrap.SetActive(false);

    std::array<GameObject*, 4> winWrap{};
    const float iconX[4] = {-265, -200, 200, 265};
    for (int i = 0; i < 4; ++i) {
        winWrap[i] = &kit.Image("WinWrap" + std::to_string(i), &canvas, "win_icon_empty", iconX[i], 470, 64, 64);
        winWrap[i]->SetAnchor(UIAnchor::Top);
        winWrap[i]->SetActive(false);
    }

    // Counter bursts over each fighter's head.
    GameObject& p1Side = kit.Ui("P1Side", &canvas, -150, 170, 260, 140);
    GameObject& pCounter = kit.Image("CounterText", &p1Side, "counter_burst", 0, 0, 260, 140);
    kit.Label(pCounter, "counter", 36);
    pCounter.SetActive(false);
    GameObject& p2Side = kit.Ui("P2Side", &canvas, 150, 170, 260, 140);
    GameObject& eCounter = kit.Image("CounterText", &p2Side, "counter_burst", 0, 0, 260, 140);
    kit.Label(eCounter, "counter", 36);
    eCounter.SetActive(false);

    // Banners.
    constexpr float kBannerY = 300;
    GameObject& roundText = kit.Banner("RoundText", &canvas, Verbatim("Round1"), kBannerY, 0.2f);
    GameObject& fightText = kit.Text("FightText", &canvas, "fight", 0, kBannerY, 600, 140, 76, kGold);
    fightText.localScale = {0.6f, 0.6f, 1};
    fightText.SetActive(false);
    GameObject& timeUpText = kit.Banner("TimeUpText", &canvas, "time_up", kBannerY, 0.2f);
    GameObject& judgeText = kit.Banner("JudgeText", &canvas, "judge", kBannerY, 0.2f);
    // The counts the judgement weighs, under its banner and grown with it:
    // the human's first, as the fighters stand.
    GameObject& judgeCounts = kit.Image("JudgeCounts", &judgeText, "banner_plate", 0, -140, 440, 92);
    kit.Label(judgeCounts, "", 46);
    GameObject& p1Winner = kit.Banner("P1WinnerText", &canvas, "you_win", kBannerY, 0.2f);
    GameObject& p2Winner = kit.Banner("P2WinnerText", &canvas, "you_lose", kBannerY, 0.2f);
    GameObject& stageClear = kit.Banner("StageClearText", &canvas, "stage_clear", kBannerY, 1.f);
    GameObject& gameOver = kit.Banner("GameOverText", &canvas, "game_over", kBannerY, 0.2f);
    // The stage the run reached and its score, under the game-over banner.
    GameObject& gameOverScore = kit.Image("GameOverScore", &gameOver, "score_plate", 0, -170, 560, 130);
    kit.Label(gameOverScore, "", 40);
    // Under the ribbon when the extra stage is won (ResultLayout lifts the
    // ribbon to make room for it above the rectangle ad).
    GameObject& allClear = kit.Image("AllClearText", &stageClear, "banner_plate", 0, -131, 440, 92);
    kit.Label(allClear, "all_clear", 34, kGold);
    allClear.SetActive(false);

    // The result screen.
    // The score and the coins won, each on a plate that keeps it readable
    // over the fighters; the coins follow a coin. They sit below the
    // medium rectangle ad in the middle, and the buttons below them, clear
    // of the banner ad at the bottom (ResultLayout places them on every
    // screen; these are their places on the 720 x 1280 canvas).
    GameObject& scoreText = kit.Image("ScoreText", &canvas, "score_plate", 0, -298, 560, 120);
    kit.Label(scoreText, "", 44);
    scoreText.SetActive(false);
    GameObject& coinText = kit.Image("CoinText", &canvas, "coin_plate", -6, -408, 300, 84);
    kit.Label(coinText, "", 52, kGold);
    coinText.text->align = TextAlign::Left;
    kit.Image("CoinIcon", &coinText, "coin_icon", -40, 2, 56, 56);
    coinText.SetActive(false);
    GameObject& clearBtns = kit.Ui("ClearBtns", &canvas, 0, -500, kCanvasWidth, 120);
    GameObject& nextBtn = kit.Button({.name = "NextBtn", .parent = &clearBtns, .sprite = "btn_small", .label = "next",
            .x = -140, .w = 220, .h = 90, .size = 40});
    GameObject& homeBtn = kit.Button({.name = "HomeBtnObj", .parent = &clearBtns, .sprite = "btn_small",
            .label = "home", .x = 140, .w = 220, .h = 90, .size = 40});
    GameObject& clearHomeBtn = kit.Button({.name = "GameClearHomeBtn", .parent = &clearBtns, .sprite = "btn_small",
            .label = "home", .w = 220, .h = 90, .size = 40});
    main.BindButton(nextBtn, &Main::PushNextBtn);
    main.BindButton(homeBtn, &Main::PushHomeBtn);
    main.BindButton(clearHomeBtn, &Main::PushHomeBtn);
    clearHomeBtn.SetActive(false);
    clearBtns.SetActive(false);
    ResultLayout& resultLayout = canvas.AddBehaviour<ResultLayout>();
    resultLayout.ribbon = &stageClear;
    resultLayout.ribbonLine = &allClear;
    resultLayout.score = &scoreText;
    resultLayout.coins = &coinText;
    resultLayout.buttons = &clearBtns;

    // The pause panel, over everything of the fight.
    // A dialog's cover dims the fight and takes every touch outside the panel.
    const DialogParts pause = kit.Dialog({.name = "ModalPanel", .order = 10, .sprite = "panel", .w = 600, .h = 700,
            .title = TextLayout{.text = "paused", .y = 290, .w = 540, .h = 90, .size = 52}});
    GameObject& restart = kit.Button({.name = "ReStartBtn", .parent = pause.panel, .sprite = "btn_plain",
            .label = "resume", .y = 40, .w = 360, .h = 110, .size = 44});
    // Giving up ends the run.
    GameObject& preExit = kit.Button({.name = "PreExitBtn", .parent = pause.panel, .sprite = "btn_plain",
            .label = "give_up", .y = -150, .w = 360, .h = 110, .size = 44, .style = ButtonStyle::Destructive});
    main.BindButton(restart, &MatchCore::PushReStartBtn);
    SetAction(restart, ButtonAction::Resume);
    main.BindButton(preExit, &MatchCore::PushPreExitBtn);

    const DialogParts giveUp = kit.Dialog({.name = "CautionModalPanel", .order = 11, .sprite = "panel_small",
            .title = TextLayout{.text = "give_up_title", .y = 152, .w = 520, .h = 70, .size = 40},
            .message = TextLayout{.text = "give_up_message", .y = 40, .w = 520, .h = 90, .size = 28}});
    GameObject& exitBtn = kit.Button({.name = "ExitBtn", .parent = giveUp.panel, .sprite = "btn_small", .label = "yes",
            .x = -130, .y = -100, .w = 220, .h = 90, .size = 40, .style = ButtonStyle::Destructive});
    GameObject& cancelBtn = kit.Button({.name = "CancelBtn", .parent = giveUp.panel, .sprite = "btn_small",
            .label = "no", .x = 130, .y = -100, .w = 220, .h = 90, .size = 40});
    main.BindButton(exitBtn, &MatchCore::PushExitBtn);
    main.BindButton(cancelBtn, &MatchCore::PushReStartBtn);
    SetAction(cancelBtn, ButtonAction::Resume);

    // The continue offer, after a lost bout.
    const DialogParts conti = kit.Dialog({.name = "ContiModal", .order = 12, .sprite = "panel", .w = 600, .h = 700,
            .title = TextLayout{.text = "continue_title", .y = 290, .w = 540, .h = 90, .size = 52},
            .message = TextLayout{.text = "continue_message", .y = 140, .w = 540, .h = 160, .size = 32,
                    .lineSpacing = 1.3f}});
    kit.Image("VideoIcon", conti.panel, "video_icon", 0, 22, 96, 77);
    GameObject& contiYes = kit.Button({.name = "ContinueBtn", .parent = conti.panel, .sprite = "btn_plain",
            .label = "continue", .y = -100, .w = 360, .h = 110, .size = 44});
    GameObject& contiNo = kit.Button({.name = "ContiNOBtn", .parent = conti.panel, .sprite = "btn_quiet",
            .label = "no_thanks", .y = -240, .w = 260, .h = 90, .size = 36});
    continueManager.BindButton(contiYes, &ContinueManager::ShowRewardedAd);
    main.BindButton(contiNo, &Main::ContiNO);

    // Wiring.
    main.roundText = &roundText;
    main.fightText = &fightText;
    main.countText = &countText;
    main.countWrap = &countWrap;
    main.winWrap.assign(winWrap.begin(), winWrap.end());
    main.stageClearText = &stageClear;
    main.scoreText = &scoreText;
    main.homeBtnObj = &homeBtn;
    main.coinText = &coinText;
    main.gameOverText = &gameOver;
    main.pauseBtn = &pauseBtn;
    main.gameBtns = &gameBtns;
    main.clearBtns = &clearBtns;
    main.modalPanel = &pause.cover;
    main.cautionModalPanel = &giveUp.cover;
    main.TimeUpText = &timeUpText;
    main.JudgeText = &judgeText;
    main.ContiModal = &conti.cover;
    main.winnerText = {&p1Winner, &p2Winner};
    main.Hanabi = HanabiTemplates();
    main.resultTexts = {kit.T("game_clear"), kit.T("score"), kit.T("best"), kit.T("stage"), kit.T("final_stage"),
                        kit.T("extra_stage")};
    main.gameOverScore = &gameOverScore;
    main.allClearText = &allClear;
    main.judgeCounts = {{.text = &judgeCounts, .leftSeatFirst = true, .before = kit.T("moves")}};
    confetti.canvas = &kamiCanvas;
    main.hands = {&ph, &eh};

    auto wire = [&](HandCore& h, const Rig& r, GameObject& counter, HandCore& opponent) {
        h.match = &main;
        h.opponent = &opponent;
        h.player = r.root;
        h.foot = r.foot;
        h.body = r.body;
        h.zyouwan = r.zyouwan;
        h.zenwan = r.zenwan;
        h.counterText = &counter;
    };
    wire(ph, pr, pCounter, eh);
    wire(eh, er, eCounter, ph);
    ph.aud = &aud;

    // Sparks, flashes, the shake and dust, watching both hands.
    AddImpactEffects(e, ph, eh);
}

// Nothing is built at registration. The lambda captures nothing and builds into the engine it is
// given, so it serves every later load. Each round thus gets fresh objects, and pointers from an
// earlier round must not be carried over.
void RegisterMainScene(Engine& engine) {
    engine.RegisterScene("Main", [](Engine& e) { BuildMainScene(e); });
}

}  // namespace topple
