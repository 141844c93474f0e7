#include "menus/character_select_scene.h"

#include <string>

#include "menus/character_select.h"
#include "menus/player_img.h"
#include "platform/engine.h"
#include "presentation/scene_kit.h"

namespace topple {

TextTable& CharacterSelectTexts() {
    static TextTable texts("PlayerSelect", {"en", "ja"}, {
        {"title", {"Choose Your Fighter", "キャラクター選択"}},
        {"player1_title", {"Player 1 Select", "プレイヤー1 選択"}},
        {"player2_title", {"Player 2 Select", "プレイヤー2 選択"}},
        {"tap_a_fighter", {"Tap a fighter", "キャラクターをタップしてね"}},
        {"power", {"Power", "パワー"}},
        {"speed", {"Speed", "スピード"}},
        {"balance", {"Balance", "バランス"}},
        {"choose_hint", {"Tap again to choose", "もう一度タップで決定"}},
        {"unlock_hint", {"Tap again to unlock", "もう一度タップで解放"}},
        {"unlock_question", {"Unlock this fighter?", "このキャラクターを解放しますか？"}},
        {"not_enough_coins", {"Not enough coins.", "コインが足りません"}},
        {"unlock", {"Unlock", "解放する"}},
        {"cancel", {"Cancel", "やめる"}},
    });
    return texts;
}

namespace {
// The tiles: four columns, two rows; the story's second row holds three,
// centred.
constexpr float kColumnX[4] = {-258, -86, 86, 258};
constexpr float kStoryRow2X[3] = {-172, 0, 172};
// Set close under the highlighted fighter's card and close to each other:
// the whole screen keeps to the top edge, and what is left above the
// banner is little on a tablet with a notch and a home bar, and least in
// the desktop window's default size with a phone's insets.
constexpr float kRowY[2] = {-4, -194};
constexpr float kDataY = 260;  // the highlighted fighter, under the title
constexpr float kTileW = 160, kTileH = 180;
const Color kPriceGold{1.f, 0.85f, 0.3f, 1};
const Color kWarning{1.f, 0.45f, 0.4f, 1};
}  // namespace

void BuildCharacterSelectScene(Engine& engine) {
    // The kit lives only for this call; what the controller needs later is kept in its own fields.
    SceneKit kit(engine, CharacterSelectTexts());
    BuildCharacterSelectScene(kit);
}

void BuildCharacterSelectScene(SceneKit& kit) {
    Engine& e = kit.engine();
    GameObject& ctrlObj = e.CreateObject("PlayerSelect");
    PlayerSelect& ps = ctrlObj.AddBehaviour<PlayerSelect>();

    GameObject& canvas = kit.Canvas({.name = "Canvas"});
    // The backdrop, behind the safe area the rest keeps to, grown to reach
    // the edges of the tallest and the widest screens.
    GameObject& bg = kit.Canvas({.name = "Background", .order = -1000, .safeArea = false});
    bg.image.emplace();
    bg.image->sprite = "select_bg";
    bg.localScale = {1.35f, 1.35f, 1};
    bg.image->raycastTarget = false;

    // Top bar: back, coins.
    GameObject& back = kit.Image("BackBtn", &canvas, "select_back", -290, 570, 110, 110);
    back.button.emplace();
    ps.BindButton(back, &PlayerSelect::BackBtn);
    SetAction(back, ButtonAction::Back);
    back.SetAnchor(UIAnchor::TopLeft);
    GameObject& plate = kit.Image("CoinPlate", &canvas, "", 220, 570, 240, 76);
    plate.SetAnchor(UIAnchor::TopRight);
    plate.image->raw = true;
    plate.image->color = {0.06f, 0.07f, 0.16f, 0.7f};
    plate.image->raycastTarget = false;
    GameObject& coinIcon = kit.Image("CoinIcon", &plate, "select_coin", -84, 0, 56, 56);
    coinIcon.image->raycastTarget = false;
    GameObject& coinText = kit.Text("CoinText", &plate, "", 26, 0, 180, 60, 42, kPriceGold);

    GameObject& title = kit.Text("TitleText", &canvas, "title", 0, 462, 680, 80, 50);
    GameObject& please = kit.Text("PleaseSelectText", &canvas, "tap_a_fighter", 0, kDataY, 680, 70, 40);
    title.SetAnchor(UIAnchor::Top);
    please.SetAnchor(UIAnchor::Top);

    // The highlighted fighter.
    GameObject& data = kit.Ui("PlayerData", &canvas, 0, kDataY, kCanvasWidth, 320);
    data.SetAnchor(UIAnchor::Top);
    GameObject& frame = kit.Image("PortraitFrame", &data, "portrait_frame", -190, 0, 220, 260);
    frame.image->raycastTarget = false;
    PlayerImg& preview = BuildPlayerImg(kit, "PlayerImgOb", &frame, -12, -112, 104, 0);
    GameObject& name = kit.Text("PlayerNameText", &data, "", 110, 112, 400, 80, 58, kGold);
    GameObject& card = kit.Image("DataDetailOb", &data, "select_card0", 110, -22, 340, 200);
    card.image->raycastTarget = false;
    const char* rows[3] = {"Power", "Speed", "Balance"};
    const char* rowTexts[3] = {"power", "speed", "balance"};
    for (int r = 0; r < 3; ++r) {
        // Set to end at x = -14, up to 150 wide: its box reaches as far each way.
        GameObject& label = kit.Text(std::string(rows[r]) + "Label", &card, rowTexts[r], -14, 48.f - r * 50.f, 300,
                                     40, 26);
        label.text->align = TextAlign::Right;
    }
    GameObject& hint = kit.Text("HintText", &data, "", 110, -148, 420, 50, 28);
    hint.text->color = {0.85f, 0.9f, 1.f, 1};
    data.SetActive(false);

    // The tiles, their locks and the frames over them.
    GameObject& icons = kit.Ui("Icons", &canvas, 0, 0, kCanvasWidth, kCanvasHeight);
    icons.SetAnchor(UIAnchor::Top);
    auto tilePos = [](int k) -> std::pair<float, float> {
        if (k < 4) return {kColumnX[k], kRowY[0]};
        if (k < 7) return {kStoryRow2X[k - 4], kRowY[1]};
        return {kColumnX[3], kRowY[1]};
    };
    for (int k = 0; k < kSelectableFighters; ++k) {
        const auto [x, y] = tilePos(k);
        const std::string n = "PlayerIcon" + std::to_string(k);
        GameObject& icon = kit.Image(n, &icons, "select_tile" + std::to_string(k), x, y, kTileW, kTileH);
        icon.button.emplace();
        icon.button->interactable = k == 0;  // the others once bought
        icon.AddBehaviour<IconAnimator>();
        ps.BindButton(icon, &PlayerSelect::PlayerBtnHandler, k);
        BuildPlayerImg(kit, n + "Img", &icon, -6, -40, 54, k);
        // Readable still at the least of the highlighted tile's bob (0.94).
        kit.Text(n + "Name", &icon, Verbatim(CharacterName(k)), 0, -60, kTileW - 20, 40, 28);
        ps.playerIcon[k] = &icon;
        ps.dataDetail[k] = "select_card" + std::to_string(k);
    }
    ps.playerIcon[7]->SetActive(false);  // the story's seven
    for (int k = 1; k < kSelectableFighters; ++k) {
        const auto [x, y] = tilePos(k);
        GameObject& lock = kit.Image("PlayerLockIcon" + std::to_string(k), &icons, "select_lock", x, y, kTileW, kTileH);
        lock.button.emplace();
        ps.BindButton(lock, &PlayerSelect::LockPlayerBtnHandler, k);
        GameObject& c = kit.Image("PriceCoin", &lock, "select_coin", -48, -28, 56, 56);
        c.localScale = {0.55f, 0.55f, 1};
        c.image->raycastTarget = false;
        const std::string price = std::to_string(ps.PriceOf(k));
        kit.Text("Price", &lock, Verbatim(price), 12, -28, 100, 40, price.size() > 4 ? 26 : 27, kPriceGold);
        ps.playerLockIcon[k - 1] = &lock;
    }
    ps.playerLockIcon[6]->SetActive(false);
    auto wrap = [&](const char* n, const char* sprite) -> GameObject& {
        // Off the screen until a fighter is highlighted.
        GameObject& w = kit.Image(n, &icons, sprite, 0, -4000, kTileW + 20, kTileH + 20);
        w.image->raycastTarget = false;
        return w;
    };
    GameObject& red = wrap("RedWrap", "select_frame_red");
    GameObject& blue = wrap("BlueWrap", "select_frame_blue");
    GameObject& white = wrap("WhiteWrap", "select_frame_white");
    white.SetActive(false);

    // The purchase dialog.
    const DialogParts dialog = kit.Dialog({.name = "ModalPanel", .order = 10, .sprite = "panel_small", .y = 40,
            .title = TextLayout{.name = "ModalTitle", .y = 146, .w = 500, .h = 64, .size = 44},
            .message = TextLayout{.name = "ModalQuestion", .text = "unlock_question", .y = 72, .w = 500, .h = 50,
                    .size = kit.japanese() ? 28.f : 32.f}});
    GameObject& panel = *dialog.panel;
    // The balance against the price ("34999/35000" at the most), clear of its coin.
    GameObject& mc = kit.Image("ModalCoin", &panel, "select_coin", -176, 10, 56, 56);
    mc.image->raycastTarget = false;
    GameObject& modalText = kit.Text("ModalText", &panel, "", 40, 10, 360, 60, 40, kPriceGold);
    GameObject& ng = kit.Text("NGText", &panel, "not_enough_coins", 0, -48, 500, 44, 30, kWarning);
    ng.SetActive(false);
    GameObject& ok = kit.Button({.name = "ModalOKBtn", .parent = &panel, .sprite = "btn_small", .label = "unlock",
            .x = -128, .y = -122, .w = 220, .h = 90, .size = 36});
    GameObject& cancel = kit.Button({.name = "ModalNGBtn", .parent = &panel, .sprite = "select_btn_grey",
            .label = "cancel", .x = 128, .y = -122, .w = 220, .h = 90, .size = 36});
    ps.BindButton(ok, &PlayerSelect::ModalOKBtn);
    ok.button->sound = "";  // its handler sounds the answer
    ps.BindButton(cancel, &PlayerSelect::ModalNGBtn);
    SetAction(cancel, ButtonAction::Back);

    ps.redWrap = &red;
    ps.blueWrap = &blue;
    ps.whiteWrap = &white;
    ps.PleaseSelectText = &please;
    ps.TitleText = &title;
    ps.PlayerData = &data;
    ps.PlayerNameText = &name;
    ps.PlayerImgOb = &preview.gameObject();
    ps.DataDetailOb = &card;
    ps.ModalPanel = &dialog.cover;
    ps.ModalTitle = dialog.title;
    ps.ModalText = &modalText;
    ps.NGText = &ng;
    ps.CoinText = &coinText;
    ps.HintText = &hint;
    ps.player1Title = kit.T("player1_title");
    ps.player2Title = kit.T("player2_title");
    ps.chooseHint = kit.T("choose_hint");
    ps.unlockHint = kit.T("unlock_hint");
}

void RegisterCharacterSelectScene(Engine& engine) {
    // The name must match the one SelectP passes to TransScene when it reloads the scene for
    // player 2.
    engine.RegisterScene("PlayerSelect", [](Engine& e) { BuildCharacterSelectScene(e); });
}

}  // namespace topple
