#include "match/vs_scene.h"

#include <utility>
#include <vector>

#include "combat/vs_hands.h"
#include "match/tutorial.h"
#include "match/vs_match.h"
#include "platform/engine.h"
#include "presentation/celebration.h"
#include "presentation/fighter_rig.h"
#include "presentation/impact.h"
#include "presentation/scene_kit.h"

namespace topple {

namespace {

// Layout, canvas units. The fighters' sky is toward -x, their floor toward +x.
constexpr float kStandX = 1.2f;        // world x of the pedestal tops
constexpr float kSkyX = -246;          // the middle of the sky band: banners, timer
constexpr float kPlateOffset = 56;     // each player's copy this far toward them
constexpr float kPlateScale = 0.66f;   // a banner plate, shown twice across the sky
constexpr float kButtonX = 265;        // the fight buttons along each long edge
constexpr float kButtonY = 450;        // and toward each short one
constexpr float kButtonScale = 0.85f;
constexpr float kMarkY[3] = {480, 410, 340};  // a player's first, second, third win, clear of the banner

// Texts shown to both players: each copy, turned toward its player, reads
// what its source holds. It runs after VSMain on the same object, so the
// time VSMain writes in its frame is copied in that frame.
class TwoSidedTexts final : public Behaviour {
public:
    const char* ClassName() const override { return "TwoSidedTexts"; }
    void Add(GameObject& source, GameObject& copy) { pairs_.emplace_back(&source, &copy); }
    // `copy` reads `source` from now on.
    void Retarget(GameObject& copy, GameObject& source) {
        for (auto& pair : pairs_)
            if (pair.second == &copy) pair.first = &source;
    }
    void Start() override { Copy(); }
    void Update() override { Copy(); }

private:
    void Copy() {
        for (auto& [source, copy] : pairs_)
            if (source->text && copy->text) copy->text->text = source->text->text;
    }
    std::vector<std::pair<GameObject*, GameObject*>> pairs_;
};

void Turn(GameObject& o, float angle, float scale) {
    o.SetLocalAngle(angle);
    o.localScale = {scale, scale, 1};
}

// A holder of a text the players do not see directly (the match writes it,
// the plates show it).
void HiddenText(GameObject& o, const std::string& text) {
    o.text.emplace();
    o.text->text = text;
    o.text->color.a = 0;
}

struct Builder {
    SceneKit& kit;
    TwoSidedTexts& copies;

    // One plate of a two-sided object: `sprite` (may be empty) with a label,
    // turned toward its player.
    GameObject& Plate(const std::string& name, GameObject& parent, const std::string& sprite, float x, float angle,
                      float scale, float w, float h, float size, Color color, GameObject& source) {
        GameObject& plate =
            sprite.empty() ? kit.Ui(name, &parent, x, 0, w, h) : kit.Image(name, &parent, sprite, x, 0, w, h);
        Turn(plate, angle, scale);
        GameObject& label = kit.Text(name + "Label", &plate, Verbatim(source.text->text), 0, 0, w, h * 0.6f, size, color);
        copies.Add(source, label);
        return plate;
    }

    // A banner grown into place by the match: two plates back to back, the
    // one nearer the fighters for player 1, the one nearer the edge for
    // player 2; the banner object holds the text they show.
    GameObject& Banner(const std::string& name, GameObject& parent, const std::string& text, float startScale,
                       float size = 58, const std::string& sprite = "banner", Color color = kWhite) {
        GameObject& banner = kit.Ui(name, &parent, kSkyX, 0, 640, 2 * (kPlateOffset + 60));
        HiddenText(banner, text);
        Plate(name + "P1", banner, sprite, kPlateOffset, kFacingP1, kPlateScale, 640, 170, size, color, banner);
        Plate(name + "P2", banner, sprite, -kPlateOffset, kFacingP2, kPlateScale, 640, 170, size, color, banner);
        banner.localScale = {startScale, startScale, 1};
        banner.SetActive(false);
        return banner;
    }

    // A fight button turned toward its player, its label under the icon.
    GameObject& FightButton(const std::string& name, GameObject& parent, const std::string& sprite,
                            const KitText& label, float x, float y, float angle) {
        GameObject& b = kit.Button({.name = name, .parent = &parent, .sprite = sprite, .label = label, .x = x, .y = y,
                .w = 200, .h = 200, .size = 36, .labelY = -48});
        Turn(b, angle, kButtonScale);
        // Its corner: the short edge and the long edge its player sits at,
        // so that it keeps clear of whatever the safe area leaves out along
        // either (a phone in landscape turns its notch and bar to them).
        b.SetAnchor(y < 0 ? (x > 0 ? UIAnchor::BottomRight : UIAnchor::BottomLeft)
                          : (x > 0 ? UIAnchor::TopRight : UIAnchor::TopLeft));
        return b;
    }
};

// A rig turned a quarter turn, its feet on the pedestal top at world y `y`,
// its arm in the turned side's rest pose (scene angles).
Rig TurnedRig(SceneKit& kit, const std::string& root, char prefix, float y, bool mirrored, const ArmPose& rest) {
    const Rig r = BuildFighterRig(kit, root, prefix, 0, mirrored, rest, 0);
    r.root->localPosition = {kStandX, y, 0};
    r.root->SetLocalAngle(90);
    r.zyouwan->SetAngle(rest.zyouwan);
    r.zenwan->SetAngle(rest.zenwan);
    r.hand->SetAngle(rest.hand);
    return r;
}

}  // namespace

TextTable& VersusSceneTexts() {
    static TextTable texts("VSMode", {"en", "ja"}, {
        {"attack", {"Attack", "攻撃"}},
        {"dodge", {"Dodge", "回避"}},
        {"fight", {"Fight!", "ファイト！"}},
        {"time_up", {"Time Up!", "タイムアップ！"}},
        {"judge", {"Judge!", "判定！"}},
        {"counter", {"Counter!", "カウンター！"}},
        {"player1", {"Player 1", "プレイヤー1"}},
        {"player2", {"Player 2", "プレイヤー2"}},
        {"player1_wins", {"Player 1 Wins!", "プレイヤー1の勝ち！"}},
        {"player2_wins", {"Player 2 Wins!", "プレイヤー2の勝ち！"}},
        {"player1_wins_match", {"Player 1 Wins the Match!", "プレイヤー1の優勝！"}},
        {"player2_wins_match", {"Player 2 Wins the Match!", "プレイヤー2の優勝！"}},
        {"paused", {"Paused", "一時停止"}},
        {"resume", {"Resume", "再開"}},
        {"quit", {"Quit", "やめる"}},
        {"quit_title", {"Quit the match?", "対戦をやめますか？"}},
        {"quit_message", {"The round wins of this match will be lost.", "この対戦の勝ち数は失われます。"}},
        {"yes", {"Yes", "はい"}},
        {"no", {"No", "いいえ"}},
    });
    return texts;
}

void BuildVersusScene(Engine& engine) {
    SceneKit kit(engine, VersusSceneTexts());
    BuildVersusScene(kit);
}

namespace {
constexpr float kHalfButtonH = 104;
}  // namespace

void BuildVersusScene(SceneKit& kit) {
    Engine& e = kit.engine();
    // The phone lies between the players: turned to landscape, the match
    // turns with it and fills the screen as in portrait.
    e.turnable = true;

    // The controller first: it runs before the hands every frame, and the
    // copier of the two-sided texts right after it.
    GameObject& mainObj = e.CreateObject("VSMain");
    mainObj.audio.emplace();
    VSMain& main = mainObj.AddBehaviour<VSMain>();
    ConfettiManager& confetti = mainObj.AddBehaviour<ConfettiManager>();
    TwoSidedTexts& copies = mainObj.AddBehaviour<TwoSidedTexts>();
    Builder b{kit, copies};

    // The arena, turned with the fighters.
    kit.Sprite("Background", nullptr, "vs_stage_bg", 0, 0, kBackdropOrder);
    GameObject& pPedestal = kit.Sprite("PPedestal", nullptr, "pedestal", kStandX, -kFighterX, -10);
    GameObject& ePedestal = kit.Sprite("EPedestal", nullptr, "pedestal", kStandX, kFighterX, -10);
    pPedestal.SetLocalAngle(90);
    ePedestal.SetLocalAngle(90);

    // Player 1 stands where the story's human does, player 2 opposite.
    const Rig pr = TurnedRig(kit, "Player", 'P', -kFighterX, false, VersusLeftSide().rest);
    const Rig er = TurnedRig(kit, "Enemy", 'E', kFighterX, true, VersusRightSide().rest);
    VSPlayerHand& ph = pr.hand->AddBehaviour<VSPlayerHand>();
    VSEnemyHand& eh = er.hand->AddBehaviour<VSEnemyHand>();

    // Confetti flies behind the screen's texts and buttons.
    GameObject& kamiCanvas = kit.Canvas({.name = "KamiCanvas", .order = -1, .safeArea = false});

    GameObject& canvas = kit.Canvas({.name = "Canvas"});

    // Each player's buttons in the corners of their own edge: Dodge on
    // their left, Attack on their right.
    GameObject& gameBtns = kit.Fill("GameBtns", &canvas);
    GameObject& p1Avoid = b.FightButton("P1AvoidBtn", gameBtns, "btn_dodge", "dodge", kButtonX, -kButtonY, kFacingP1);
    GameObject& p1Atk = b.FightButton("P1AtkBtn", gameBtns, "btn_attack", "attack", kButtonX, kButtonY, kFacingP1);
    GameObject& p2Avoid = b.FightButton("P2AvoidBtn", gameBtns, "btn_dodge", "dodge", -kButtonX, kButtonY, kFacingP2);
    GameObject& p2Atk = b.FightButton("P2AtkBtn", gameBtns, "btn_attack", "attack", -kButtonX, -kButtonY, kFacingP2);
    ph.BindButtons(p1Atk, p1Avoid);
    eh.BindButtons(p2Atk, p2Avoid);

    // The pause button, on the floor between the pedestals, within reach of
    // both; drawn at 0.85, it is 96 wide to stay a fingertip.
    GameObject& pauseBtn = kit.Image("PauseBtn", &canvas, "btn_pause", 290, 0, 96, 96);
    Turn(pauseBtn, kFacingP1, 0.85f);
    pauseBtn.button.emplace();
    main.BindButton(pauseBtn, &MatchCore::PushPauseBtn);
    SetAction(pauseBtn, ButtonAction::Pause);
    pauseBtn.SetActive(false);

    // The timer, in the middle of the sky, once for each player.
    GameObject& countWrap = kit.Ui("CountWrap", &canvas, kSkyX, 0, 220, 180);
    GameObject& countText = kit.Ui("CountText", &countWrap, 0, 0, 150, 90);
    HiddenText(countText, "30");
    // Its plates lie where a banner's do, so a round's winner banner covers them.
    b.Plate("CountP1", countWrap, "timer_bg", kPlateOffset, kFacingP1, 0.76f, 150, 110, 64, kWhite, countText);
    b.Plate("CountP2", countWrap, "timer_bg", -kPlateOffset, kFacingP2, 0.76f, 150, 110, 64, kWhite, countText);
    countWrap.SetActive(false);

    // Win marks at each player's left, outermost first, with the player's
    // name on the side nearer them.
    std::array<GameObject*, 6> winWrap{};
    const int p1Marks[3] = {0, 1, 4}, p2Marks[3] = {2, 3, 5};
    for (int n = 0; n < 3; ++n) {
        winWrap[p1Marks[n]] = &kit.Image("WinWrap" + std::to_string(p1Marks[n]), &canvas, "win_icon_empty", 0,
                                         -kMarkY[n], 64, 64);
        winWrap[p2Marks[n]] = &kit.Image("WinWrap" + std::to_string(p2Marks[n]), &canvas, "win_icon_empty", 0,
                                         kMarkY[n], 64, 64);
        Turn(*winWrap[p1Marks[n]], kFacingP1, 1);
        Turn(*winWrap[p2Marks[n]], kFacingP2, 1);
        // Each player's marks and name keep to the short edge at their left.
        winWrap[p1Marks[n]]->SetAnchor(UIAnchor::Bottom);
        winWrap[p2Marks[n]]->SetAnchor(UIAnchor::Top);
    }
    for (GameObject* w : winWrap) w->SetActive(false);
    GameObject& p1Name = kit.Text("P1Name", &canvas, "player1", 72, -kMarkY[1], 260, 50, 30);
    GameObject& p2Name = kit.Text("P2Name", &canvas, "player2", -72, kMarkY[1], 260, 50, 30);
    Turn(p1Name, kFacingP1, 1);
    Turn(p2Name, kFacingP2, 1);
    p1Name.SetAnchor(UIAnchor::Bottom);
    p2Name.SetAnchor(UIAnchor::Top);

    // Counter bursts beside each fighter's head, one for each player.
    auto counterBurst = [&](const std::string& side, float y) -> GameObject& {
        GameObject& holder = kit.Ui(side, &canvas, -210, y, 160, 150);
        GameObject& counter = kit.Ui("CounterText", &holder, 0, 0, 160, 150);
        HiddenText(counter, kit.T("counter"));
        b.Plate("CounterP1", counter, "counter_burst", 40, kFacingP1, 0.55f, 260, 140, 34, kWhite, counter);
        b.Plate("CounterP2", counter, "counter_burst", -40, kFacingP2, 0.55f, 260, 140, 34, kWhite, counter);
        counter.SetActive(false);
        return counter;
    };
    GameObject& pCounter = counterBurst("P1Side", -260);
    GameObject& eCounter = counterBurst("P2Side", 260);

    // Banners across the sky.
    GameObject& roundText = b.Banner("RoundText", canvas, "Round1", 0.2f);
    GameObject& fightText = b.Banner("FightText", canvas, kit.T("fight"), 0.6f, 64, "", kGold);
    GameObject& timeUpText = b.Banner("TimeUpText", canvas, kit.T("time_up"), 0.2f);
    GameObject& judgeText = b.Banner("JudgeText", canvas, kit.T("judge"), 0.2f);
    // The judgement's plates read the two counts as each player sees the
    // fighters: their own fighter's, on their left, first. Each plate has a
    // text of its own for it.
    std::array<GameObject*, 2> judgeCounts{};
    for (int player = 1; player <= 2; ++player) {
        const std::string plate = "JudgeTextP" + std::to_string(player);
        GameObject& own = kit.Ui(plate + "Counts", &judgeText, 0, 0, 10, 10);
        HiddenText(own, kit.T("judge"));
        copies.Retarget(*judgeText.FindChild(plate + "Label"), own);
        judgeCounts[static_cast<size_t>(player - 1)] = &own;
    }
    GameObject& p1Winner = b.Banner("P1WinnerText", canvas, kit.T("player1_wins"), 0.2f, 52);
    GameObject& p2Winner = b.Banner("P2WinnerText", canvas, kit.T("player2_wins"), 0.2f, 52);
    GameObject& stageClear = b.Banner("StageClearText", canvas, kit.T("player1_wins_match"), 0.2f, 42);
    GameObject& gameOver = b.Banner("GameOverText", canvas, kit.T("player2_wins_match"), 0.2f, 42);

    // The pause panel and the quit question, one half turned toward each
    // player; either player may answer.
    auto panelHalf = [&](GameObject& cover, const std::string& name, float x, float angle) -> GameObject& {
        GameObject& half = kit.Image(name, &cover, "panel_small", x, 0, 560, 400);
        Turn(half, angle, 0.8f);
        return half;
    };
    GameObject& modal = kit.Dialog({.name = "ModalPanel", .order = 10}).cover;
    GameObject& caution = kit.Dialog({.name = "CautionModalPanel", .order = 11}).cover;
    for (int player = 1; player <= 2; ++player) {
        const bool one = player == 1;
        const std::string suffix = one ? "" : "P2";
        const float x = one ? 170.f : -170.f;
        const float angle = one ? kFacingP1 : kFacingP2;

        GameObject& pause = panelHalf(modal, one ? "PanelP1" : "PanelP2", x, angle);
        kit.Text("Title", &pause, "paused", 0, 146, 520, 70, 44);
        // The halves are drawn at 0.8: their buttons' tap areas are 104
        // high to stay a fingertip, and their texts large enough to read.
        GameObject& restart = kit.Button({.name = "ReStartBtn" + suffix, .parent = &pause, .sprite = "btn_small",
                .label = "resume", .x = -130, .y = -40, .w = 220, .h = kHalfButtonH, .size = 38});
        // Quitting ends the match under way.
        GameObject& preExit = kit.Button({.name = "PreExitBtn" + suffix, .parent = &pause, .sprite = "btn_small",
                .label = "quit", .x = 130, .y = -40, .w = 220, .h = kHalfButtonH, .size = 38,
                .style = ButtonStyle::Destructive});
        main.BindButton(restart, &MatchCore::PushReStartBtn);
        // Each player's own copy: that player's pad resumes with it.
        SetAction(restart, ButtonAction::Resume, one ? Seat::Left : Seat::Right);
        main.BindButton(preExit, &MatchCore::PushPreExitBtn);

        GameObject& ask = panelHalf(caution, one ? "PanelP1" : "PanelP2", x, angle);
        kit.Text("Title", &ask, "quit_title", 0, 146, 520, 70, 40);
        kit.Text("Message", &ask, Verbatim(BreakLines(kit.T("quit_message"), 28)), 0, 36, 500, 96, 33);
        GameObject& exitBtn = kit.Button({.name = "ExitBtn" + suffix, .parent = &ask, .sprite = "btn_small",
                .label = "yes", .x = -130, .y = -110, .w = 220, .h = kHalfButtonH, .size = 40,
                .style = ButtonStyle::Destructive});
        GameObject& cancelBtn = kit.Button({.name = "CancelBtn" + suffix, .parent = &ask, .sprite = "btn_small",
                .label = "no", .x = 130, .y = -110, .w = 220, .h = kHalfButtonH, .size = 40});
        main.BindButton(exitBtn, &MatchCore::PushExitBtn);
        main.BindButton(cancelBtn, &MatchCore::PushReStartBtn);
        SetAction(cancelBtn, ButtonAction::Resume, one ? Seat::Left : Seat::Right);
    }

    // Wiring.
    main.roundText = &roundText;
    main.fightText = &fightText;
    main.countText = &countText;
    main.countWrap = &countWrap;
    main.winWrap.assign(winWrap.begin(), winWrap.end());
    main.stageClearText = &stageClear;
    main.gameOverText = &gameOver;
    main.pauseBtn = &pauseBtn;
    main.gameBtns = &gameBtns;
    main.modalPanel = &modal;
    main.cautionModalPanel = &caution;
    main.TimeUpText = &timeUpText;
    main.JudgeText = &judgeText;
    const std::string judged = kit.T("judge") + "  ";
    main.judgeCounts = {{.text = judgeCounts[0], .leftSeatFirst = true, .before = judged},
                        {.text = judgeCounts[1], .leftSeatFirst = false, .before = judged}};
    main.winnerText = {&p1Winner, &p2Winner};
    main.Hanabi = HanabiTemplates();
    main.hands = {&ph, &eh};
    confetti.Kami = VSKamiTemplate();
    confetti.canvas = &kamiCanvas;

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

    // Sparks, flashes, the shake and dust, watching both hands.
    AddImpactEffects(e, ph, eh);
}

void RegisterVersusScene(Engine& engine) {
    engine.RegisterScene("VSMode", [](Engine& e) { BuildVersusScene(e); });
}

}  // namespace topple
