#include "match/main_scene.h"

#include "combat/enemy_hand.h"
#include "combat/player_hand.h"
#include "match/main_match.h"
#include "platform/engine.h"
#include "state/shared_state.h"

namespace topple {

namespace {

const std::vector<std::pair<std::string, std::string>>& Texts() {
    static const std::vector<std::pair<std::string, std::string>> texts = {
        {"Attack", "攻撃"},
        {"Dodge", "回避"},
        {"Fight!", "ファイト！"},
        {"Time Up!", "タイムアップ！"},
        {"Judge!", "判定！"},
        {"You Win!", "あなたの勝ち！"},
        {"You Lose...", "あなたの負け…"},
        {"Counter!", "カウンター！"},
        {"Stage Clear!", "ステージクリア！"},
        {"Game Over", "ゲームオーバー"},
        {"Paused", "一時停止"},
        {"Resume", "再開"},
        {"Give up", "あきらめる"},
        {"Give up the run?", "ゲームをやめますか？"},
        {"Your progress in this run will be lost.", "このゲームの進行は失われます。"},
        {"Yes", "はい"},
        {"No", "いいえ"},
        {"Next", "次へ"},
        {"Home", "ホーム"},
    };
    return texts;
}

const Color kWhite{1, 1, 1, 1};
const Color kGold{1.f, 0.85f, 0.24f, 1};
const Color kDim{0, 0, 0, 0.55f};

struct Builder {
    Engine& e;
    bool ja;

    std::string T(const std::string& en) const {
        for (const auto& [english, japanese] : Texts())
            if (english == en) return ja ? japanese : english;
        return en;  // every text is in the table (a test walks it)
    }

    GameObject& Ui(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
        GameObject& o = e.CreateUIObject(name, parent);
        o.localPosition = {x, y, 0};
        o.rectWidth = w;
        o.rectHeight = h;
        return o;
    }
    GameObject& Image(const std::string& name, GameObject* parent, const std::string& sprite, float x, float y,
                      float w, float h) {
        GameObject& o = Ui(name, parent, x, y, w, h);
        o.image.emplace();
        o.image->sprite = sprite;
        return o;
    }
    void Label(GameObject& o, const std::string& text, float size, Color color = kWhite) {
        o.text.emplace();
        o.text->text = text;
        o.text->fontSize = size;
        o.text->color = color;
    }
    GameObject& Text(const std::string& name, GameObject* parent, const std::string& text, float x, float y, float w,
                     float h, float size, Color color = kWhite) {
        GameObject& o = Ui(name, parent, x, y, w, h);
        Label(o, text, size, color);
        return o;
    }
    // A button with its label drawn over the sprite (at `labelY`).
    GameObject& Button(const std::string& name, GameObject* parent, const std::string& sprite, const std::string& label,
                       float x, float y, float w, float h, float size, float labelY = 0) {
        GameObject& o = Image(name, parent, sprite, x, y, w, h);
        o.button.emplace();
        Text(name + "Label", &o, label, 0, labelY, w, h * 0.5f, size);
        return o;
    }
    // A banner hidden until its moment, grown into place by a tween.
    GameObject& Banner(const std::string& name, GameObject* parent, const std::string& text, float y,
                       float startScale) {
        GameObject& o = Image(name, parent, "banner", 0, y, 640, 170);
        Label(o, text, 58);
        o.localScale = {startScale, startScale, 1};
        o.SetActive(false);
        return o;
    }
    GameObject& Sprite(const std::string& name, GameObject* parent, const std::string& sprite, float x, float y,
                       int order) {
        GameObject& o = e.CreateObject(name, parent);
        o.localPosition = {x, y, 0};
        o.sprite.emplace();
        o.sprite->sprite = sprite;
        o.sprite->order = order;
        return o;
    }
};

struct Rig {
    GameObject *root, *foot, *body, *zyouwan, *zenwan, *hand;
};

// The fighter's rig: the foot stands on the pedestal, the body on the
// foot's hip, the upper arm hangs from the shoulder, the forearm from the
// elbow, the hand (drawn at twice world size) from the wrist. The art faces
// right; the computer's parts mirror it.
Rig BuildRig(Builder& b, const std::string& rootName, char prefix, float x, bool mirrored, const ArmPose& rest) {
    const std::string p(1, prefix);
    const float side = mirrored ? -1.f : 1.f;
    Rig r;
    r.root = &b.e.CreateObject(rootName);
    r.root->localPosition = {x, kFighterY, 0};
    r.root->localScale = {kFighterScale, kFighterScale, 1};
    r.foot = &b.Sprite(p + "Foot", r.root, "foot0", 0, 0, 2);
    r.body = &b.Sprite(p + "Body", r.foot, "body0", 0, 0.3f, 3);
    r.zyouwan = &b.Sprite(p + "Zyouwan", r.body, "zyouwan0", 0.25f * side, 1.15f, 4);
    r.zenwan = &b.Sprite(p + "Zenwan", r.zyouwan, "zenwan0", 0, -0.65f, 5);
    r.hand = &b.Sprite(p + "hand", r.zenwan, "hand0", 0, -0.6f, 6);
    r.hand->localScale = {0.5f, 0.5f, 1};
    r.hand->trigger.emplace();
    r.hand->trigger->width = 0.6f;
    r.hand->trigger->height = 0.7f;
    r.hand->trigger->offsetY = -0.35f;
    r.hand->audio.emplace();
    for (GameObject* part : {r.foot, r.body, r.zyouwan, r.zenwan, r.hand}) part->sprite->flipX = mirrored;
    r.zyouwan->SetAngle(rest.zyouwan);
    r.zenwan->SetAngle(rest.zenwan);
    r.hand->SetAngle(rest.hand);
    return r;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> MainSceneTexts() { return Texts(); }

void BuildMainScene(Engine& e) {
    Builder b{e, e.system.IsJapanese()};
    const int stage = Shared().Main.stageCount;

    // The controller first: it runs before the hands every frame.
    GameObject& mainObj = e.CreateObject("Main");
    mainObj.audio.emplace();
    Main& main = mainObj.AddBehaviour<Main>();

    // The stage.
    b.Sprite("Background", nullptr, stage == 8 ? "stage_bg_extra" : "stage_bg", 0, 0, -100);
    b.Sprite("PPedestal", nullptr, "pedestal", -kFighterX, kFighterY, -10);
    b.Sprite("EPedestal", nullptr, "pedestal", kFighterX, kFighterY, -10);

    const Rig pr = BuildRig(b, "Player", 'P', -kFighterX, false, StoryLeftSide().rest);
    const Rig er = BuildRig(b, "Enemy", 'E', kFighterX, true, StoryRightSide().rest);
    PlayerHand& ph = pr.hand->AddBehaviour<PlayerHand>();
    EnemyHand& eh = er.hand->AddBehaviour<EnemyHand>();

    // The final stage's extra sound.
    GameObject& aud = e.CreateObject("aud");
    aud.audio.emplace();
    aud.audio->clip = "CrowdCheer";  // the crowd of the final stage
    aud.audio->loop = true;
    aud.audio->volume = 0.7f;

    // The fight's screen.
    GameObject& canvas = b.Ui("Canvas", nullptr, 0, 0, kCanvasWidth, kCanvasHeight);
    GameObject& gameBtns = b.Ui("GameBtns", &canvas, 0, 0, kCanvasWidth, kCanvasHeight);
    GameObject& avoidBtn = b.Button("AvoidBtn", &gameBtns, "btn_dodge", b.T("Dodge"), -215, -505, 200, 200, 36, -48);
    GameObject& atkBtn = b.Button("AtkBtn", &gameBtns, "btn_attack", b.T("Attack"), 215, -505, 200, 200, 36, -48);
    ph.BindButton(atkBtn, "PushAtkBtn");
    ph.BindButton(avoidBtn, "PushAvoidBtn");

    GameObject& pauseBtn = b.Image("PauseBtn", &canvas, "btn_pause", 295, 570, 90, 90);
    pauseBtn.button.emplace();
    main.BindButton(pauseBtn, "PushPauseBtn");
    pauseBtn.SetActive(false);

    GameObject& countWrap = b.Image("CountWrap", &canvas, "timer_bg", 0, 560, 170, 116);
    GameObject& countText = b.Text("CountText", &countWrap, "30", 0, -4, 150, 90, 64);
    countWrap.SetActive(false);

    std::array<GameObject*, 4> winWrap{};
    const float iconX[4] = {-265, -200, 200, 265};
    for (int i = 0; i < 4; ++i) {
        winWrap[i] = &b.Image("WinWrap" + std::to_string(i), &canvas, "win_icon_empty", iconX[i], 470, 64, 64);
        winWrap[i]->SetActive(false);
    }

    // Counter bursts over each fighter's head.
    GameObject& p1Side = b.Ui("P1Side", &canvas, -150, 170, 260, 140);
    GameObject& pCounter = b.Image("CounterText", &p1Side, "counter_burst", 0, 0, 260, 140);
    b.Label(pCounter, b.T("Counter!"), 36);
    pCounter.SetActive(false);
    GameObject& p2Side = b.Ui("P2Side", &canvas, 150, 170, 260, 140);
    GameObject& eCounter = b.Image("CounterText", &p2Side, "counter_burst", 0, 0, 260, 140);
    b.Label(eCounter, b.T("Counter!"), 36);
    eCounter.SetActive(false);

    // Banners.
    constexpr float kBannerY = 300;
    GameObject& roundText = b.Banner("RoundText", &canvas, "Round1", kBannerY, 0.2f);
    GameObject& fightText = b.Text("FightText", &canvas, b.T("Fight!"), 0, kBannerY, 600, 140, 76, kGold);
    fightText.localScale = {0.6f, 0.6f, 1};
    fightText.SetActive(false);
    GameObject& timeUpText = b.Banner("TimeUpText", &canvas, b.T("Time Up!"), kBannerY, 0.2f);
    GameObject& judgeText = b.Banner("JudgeText", &canvas, b.T("Judge!"), kBannerY, 0.2f);
    GameObject& p1Winner = b.Banner("P1WinnerText", &canvas, b.T("You Win!"), kBannerY, 0.2f);
    GameObject& p2Winner = b.Banner("P2WinnerText", &canvas, b.T("You Lose..."), kBannerY, 0.2f);
    GameObject& stageClear = b.Banner("StageClearText", &canvas, b.T("Stage Clear!"), kBannerY, 1.f);
    GameObject& gameOver = b.Banner("GameOverText", &canvas, b.T("Game Over"), kBannerY, 0.2f);

    // The result screen.
    GameObject& scoreText = b.Text("ScoreText", &canvas, "", 0, 130, 640, 130, 48);
    scoreText.SetActive(false);
    GameObject& coinText = b.Text("CoinText", &canvas, "", 0, 40, 640, 80, 48, kGold);
    coinText.SetActive(false);
    GameObject& clearBtns = b.Ui("ClearBtns", &canvas, 0, -360, kCanvasWidth, 120);
    GameObject& nextBtn = b.Button("NextBtn", &clearBtns, "btn_small", b.T("Next"), -140, 0, 220, 90, 40);
    GameObject& homeBtn = b.Button("HomeBtnObj", &clearBtns, "btn_small", b.T("Home"), 140, 0, 220, 90, 40);
    GameObject& clearHomeBtn = b.Button("GameClearHomeBtn", &clearBtns, "btn_small", b.T("Home"), 0, 0, 220, 90, 40);
    main.BindButton(nextBtn, "PushNextBtn");
    main.BindButton(homeBtn, "PushHomeBtn");
    main.BindButton(clearHomeBtn, "PushHomeBtn");
    clearHomeBtn.SetActive(false);
    clearBtns.SetActive(false);

    // The pause panel, over everything of the fight.
    // A panel's cover dims the fight and takes every touch outside the panel.
    auto dimCover = [&b](const char* name, int order) -> GameObject& {
        GameObject& cover = b.Ui(name, nullptr, 0, 0, kCanvasWidth * 2, kCanvasHeight * 2);
        cover.canvasOrder = order;
        cover.image.emplace();
        cover.image->raw = true;
        cover.image->color = kDim;
        return cover;
    };
    GameObject& modal = dimCover("ModalPanel", 10);
    GameObject& panel = b.Image("Panel", &modal, "panel", 0, 20, 600, 700);
    b.Text("Title", &panel, b.T("Paused"), 0, 290, 540, 90, 52);
    GameObject& restart = b.Button("ReStartBtn", &panel, "btn_plain", b.T("Resume"), 0, 40, 360, 110, 44);
    GameObject& preExit = b.Button("PreExitBtn", &panel, "btn_plain", b.T("Give up"), 0, -150, 360, 110, 44);
    main.BindButton(restart, "PushReStartBtn");
    main.BindButton(preExit, "PushPreExitBtn");
    modal.SetActive(false);

    GameObject& caution = dimCover("CautionModalPanel", 11);
    GameObject& small = b.Image("Panel", &caution, "panel_small", 0, 20, 560, 400);
    b.Text("Title", &small, b.T("Give up the run?"), 0, 152, 520, 70, 40);
    b.Text("Message", &small, b.T("Your progress in this run will be lost."), 0, 40, 500, 90, 28);
    GameObject& exitBtn = b.Button("ExitBtn", &small, "btn_small", b.T("Yes"), -130, -100, 220, 90, 40);
    GameObject& cancelBtn = b.Button("CancelBtn", &small, "btn_small", b.T("No"), 130, -100, 220, 90, 40);
    main.BindButton(exitBtn, "PushExitBtn");
    main.BindButton(cancelBtn, "PushReStartBtn");
    caution.SetActive(false);

    // The continue offer's panel: its content comes with the continue.
    GameObject& conti = b.Ui("ContiModal", nullptr, 0, 0, kCanvasWidth * 2, kCanvasHeight * 2);
    conti.canvasOrder = 12;
    conti.SetActive(false);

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
    main.modalPanel = &modal;
    main.cautionModalPanel = &caution;
    main.TimeUpText = &timeUpText;
    main.JudgeText = &judgeText;
    main.ContiModal = &conti;
    main.winnerText = {&p1Winner, &p2Winner};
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
}

void RegisterMainScene(Engine& engine) { engine.RegisterScene("Main", BuildMainScene); }

}  // namespace topple
