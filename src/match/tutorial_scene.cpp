#include "match/tutorial_scene.h"

#include "combat/tuto_enemy_hand.h"
#include "combat/tuto_player_hand.h"
#include "match/tutorial.h"
#include "platform/engine.h"
#include "presentation/celebration.h"
#include "presentation/fighter_rig.h"
#include "presentation/impact.h"

namespace topple {

namespace {
// The fight buttons stand where the story match has them.
constexpr float kFightButtonY = -432;
constexpr float kButtonX = 215;
// A hint sits right over its button, its tail pointing down at it.
constexpr float kHintY = kFightButtonY + 168;
// The learner fights as the first character, the opponent as the second.
constexpr int kLearner = 0;
constexpr int kSparringPartner = 1;
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
}  // namespace

TextTable& TutorialSceneTexts() {
    static TextTable texts("Tutorial", {"en", "ja"}, {
        {"attack_step_title", {"Tutorial 1/3", "基本操作 1/3"}},
        {"attack_step_text", {"Knock the opponent down with the attack button!", "攻撃ボタンで相手を倒せ！"}},
        {"dodge_step_title", {"Tutorial 2/3", "基本操作 2/3"}},
        {"dodge_step_text", {"Dodge an attack from the opponent with the dodge button!", "相手の攻撃は回避ボタンで避けろ！"}},
        {"counter_step_title", {"Tutorial 3/3", "基本操作 3/3"}},
        {"counter_step_text",
         {"If you attack him at a certain timing, it will be a counter attack",
          "特定のタイミングに攻撃するとカウンター！\nより強い攻撃になるぞ！"}},
        {"end_title", {"End of tutorial", "チュートリアル終了"}},
        {"end_text", {"Let's start the game now!", "より詳しい説明はホーム画面の\n遊び方ボタンを見てください。"}},
        {"tap", {"Tap!", "タップ！"}},
        {"tap_again", {"Tap again!", "もう一度タップ！"}},
        {"attack", {"Attack", "攻撃"}},
        {"dodge", {"Dodge", "回避"}},
        {"counter_lesson", {"Counter", "カウンター"}},
        {"counter", {"Counter!", "カウンター！"}},
        {"start", {"Start!", "スタート！"}},
    });
    return texts;
}

void BuildTutorialScene(Engine& engine) {
    SceneKit kit(engine, TutorialSceneTexts());
    BuildTutorialScene(kit);
}

void BuildTutorialScene(SceneKit& kit) {
    Engine& e = kit.engine();

    GameObject& tutoObj = e.CreateObject("Tutorial");
    Tutorial& tuto = tutoObj.AddBehaviour<Tutorial>();

    // The stage.
    kit.Sprite("Background", nullptr, "stage_bg", 0, 0, kBackdropOrder);
    kit.Sprite("PPedestal", nullptr, "pedestal", -kFighterX, kFighterY, -10);
    kit.Sprite("EPedestal", nullptr, "pedestal", kFighterX, kFighterY, -10);
    const Rig pr = BuildFighterRig(kit, "Player", 'P', -kFighterX, false, StoryLeftSide().rest, kLearner);
    const Rig er = BuildFighterRig(kit, "Enemy", 'E', kFighterX, true, StoryRightSide().rest, kSparringPartner);
    TutoPlayerHand& ph = pr.hand->AddBehaviour<TutoPlayerHand>();
    TutoEnemyHand& eh = er.hand->AddBehaviour<TutoEnemyHand>();

    GameObject& canvas = kit.Canvas({.name = "Canvas"});

    // The instruction board, the first thing read.
    GameObject& board = kit.Image("TutoPanel", &canvas, "tuto_panel", 0, 440, 680, 300);
    board.SetAnchor(UIAnchor::Top);
    GameObject& title = kit.Text("TitleText", &board, "attack_step_title", 0, 88, 600, 70, 46, kGold);
    GameObject& text = kit.Text("TutoText", &board,
                                Verbatim(BreakLines(kit.T("attack_step_text"),
                                                    Tutorial::kLineChars)),
                                0, -36, 640, 170, kit.japanese() ? 31 : 32);
    text.text->lineSpacing = 1.3f;

    // The three lessons, shown on the first step.
    GameObject& wrap = kit.Ui("TutoWrap", &canvas, 0, 252, 640, 76);
    const char* lessons[] = {"attack", "dodge", "counter_lesson"};
    for (int i = 0; i < 3; ++i) {
        GameObject& chip = kit.Image("Lesson" + std::to_string(i), &wrap, "lesson_chip", (i - 1) * 212.f, 0, 196, 70);
        kit.Label(chip, Verbatim(std::to_string(i + 1) + ". " + kit.T(lessons[i])), kit.japanese() ? 26 : 30);
        if (i > 0) chip.image->color = kGrey;  // the lessons still to come
    }
    wrap.SetActive(false);

    // Counter bursts over each fighter's head.
    GameObject& p1Side = kit.Ui("P1Side", &canvas, -150, 170, 260, 140);
    GameObject& pCounter = kit.Image("CounterText", &p1Side, "counter_burst", 0, 0, 260, 140);
    kit.Label(pCounter, "counter", kit.japanese() ? 32 : 36);
    pCounter.SetActive(false);
    GameObject& p2Side = kit.Ui("P2Side", &canvas, 150, 170, 260, 140);
    GameObject& eCounter = kit.Image("CounterText", &p2Side, "counter_burst", 0, 0, 260, 140);
    kit.Label(eCounter, "counter", kit.japanese() ? 32 : 36);
    eCounter.SetActive(false);

    // The fight buttons: both off until the step's delay has passed; the
    // dodge button greyed but for the dodge step.
    GameObject& gameBtns = kit.Fill("GameBtns", &canvas);
    GameObject& dogBtn = kit.Button({.name = "DogBtn", .parent = &gameBtns, .sprite = "btn_dodge", .label = "dodge",
            .x = -kButtonX, .y = kFightButtonY, .w = 200, .h = 200, .size = 36, .labelY = -48});
    GameObject& atkBtn = kit.Button({.name = "AtkBtn", .parent = &gameBtns, .sprite = "btn_attack", .label = "attack",
            .x = kButtonX, .y = kFightButtonY, .w = 200, .h = 200, .size = 36, .labelY = -48});
    // They keep to the bottom edge, as the story fight's do.
    dogBtn.SetAnchor(UIAnchor::Bottom);
    atkBtn.SetAnchor(UIAnchor::Bottom);
    dogBtn.image->color = kGrey;
    for (GameObject* b : {&dogBtn, &atkBtn}) b->button->interactable = false;
    ph.BindButtons(atkBtn, dogBtn);
    auto hint = [&](const char* name, float x) -> GameObject& {
        GameObject& h = kit.Image(name, &gameBtns, "tap_hint", x, kHintY, 250, 76);
        // Sized for the longer "Tap again!" a press turns it into.
        kit.Label(h, "tap", kit.japanese() ? 28 : 34, Color{0.16f, 0.12f, 0.2f, 1});
        h.image->raycastTarget = false;  // a tap on the hint is not lost
        h.SetAnchor(UIAnchor::Bottom);   // over its button
        h.SetActive(false);
        return h;
    };
    GameObject& dogHint = hint("DogTapIcon", -kButtonX);
    GameObject& atkHint = hint("AtkTapIcon", kButtonX);

    // The end page's way on.
    GameObject& startBtn = kit.Button({.name = "GameStartBtn", .parent = &canvas, .sprite = "btn_plain",
            .label = "start", .y = kFightButtonY, .w = 360, .h = 110, .size = 48});
    startBtn.SetAnchor(UIAnchor::Bottom);
    startBtn.button->interactable = false;
    tuto.BindButton(startBtn, &Tutorial::GameStart);
    startBtn.SetActive(false);

    // The end page's fireworks burst in front of the board, not behind it.
    GameObject& hanabiCanvas = kit.Canvas({.name = "HanabiCanvas", .order = 1, .safeArea = false});

    // Wiring.
    tuto.TitleText = &title;
    tuto.TutoText = &text;
    tuto.AtkBtn = &atkBtn;
    tuto.DogBtn = &dogBtn;
    tuto.AtkTapIcon = &atkHint;
    tuto.DogTapIcon = &dogHint;
    tuto.GameStartBtn = &startBtn;
    tuto.TutoWrap = &wrap;
    tuto.Hanabi = HanabiTemplates();
    tuto.hanabiCanvas = &hanabiCanvas;
    tuto.steps = {{{kit.T("dodge_step_title"), kit.T("dodge_step_text")},
                   {kit.T("counter_step_title"), kit.T("counter_step_text")},
                   {kit.T("end_title"), kit.T("end_text")}}};

    auto wire = [&](HandCore& h, const Rig& r, GameObject& counter, HandCore& opponent) {
        h.match = &tuto;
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
    ph.enemyhand = &eh;
    ph.AtkTapIcon = &atkHint;
    ph.DogTapIcon = &dogHint;
    ph.tapAgainText = kit.T("tap_again");
    eh.AtkTapIcon = &atkHint;
    eh.DogTapIcon = &dogHint;

    // Sparks, flashes, the shake and dust, watching both hands.
    AddImpactEffects(e, ph, eh);
}

void RegisterTutorialScene(Engine& engine) {
    engine.RegisterScene("Tutorial", [](Engine& e) { BuildTutorialScene(e); });
}

}  // namespace topple
