#include "menus/hub.h"

#include <algorithm>
#include <array>

#include "combat/characters.h"
#include "platform/engine.h"
#include "platform/errors.h"
#include "platform/fader.h"
#include "state/music.h"
#include "state/shared_state.h"

namespace topple {

namespace {
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The width a Japanese stage title may take, canvas units.
constexpr float kTitleWidth = 620;

bool TwoPlayer() { return Shared().PlayerSelect.fromScene != 0; }
}  // namespace

Hub::Hub() {
    RegisterHandler("GoToMain", &Hub::GoToMain);
}

int Hub::PinIndex(int stageCount, size_t positions) {
    if (positions == 0) return -1;
    return std::clamp(stageCount, 1, static_cast<int>(positions)) - 1;
}

void Hub::Start() {
    Engine& e = engine();
    const SharedState& s = Shared();
    const int stage = s.Main.stageCount;
    const bool story = !TwoPlayer();

    // The stage's title.
    if (RequireRef(stageText, "Hub", "stageText") && stageText->text) {
        std::string title;
        if (!story)
            title = titles.battleStage;  // every mode that is not the story is the two-player bout
        else if (stage == 7)
            title = titles.finalStage;
        else if (stage == 8)
            title = titles.extraStage;
        else
            title = titles.stage + " " + std::to_string(stage);
        stageText->text->text = title;
        // Kana are a full em wide: a long Japanese title is set smaller to fit the screen.
        if (e.system.IsJapanese()) {
            const int glyphs = CodePoints(title);
            if (glyphs > 0) stageText->text->fontSize = std::min(stageText->text->fontSize, kTitleWidth / glyphs);
        }
    }
    if (stage == 8 && RequireRef(EXFilter, "Hub", "EXFilter")) EXFilter->SetActive(false);

    // The fighters: the two players' picks, or the human and the stage's
    // opponent (the ladder skips the human's own character).
    if (story) {
        player1Num_ = s.PlayerSelect.selectedPlayer;
        player2Num_ = StoryOpponent(stage, player1Num_);
    } else {
        player1Num_ = s.PlayerSelect.selectedP1Num;
        player2Num_ = s.PlayerSelect.selectedP2Num;
    }
    PlayerSprites();
    PlayerNames();

    // The map, for the story only.
    if (story) {
        if (stageText) stageText->localPosition = {stageText->localPosition.x, stageText->localPosition.y + kStoryTitleLift, 0};
        if (RequireRef(stageRoad, "Hub", "stageRoad")) stageRoad->SetActive(true);
        if (RequireRef(pin, "Hub", "pin")) {
            pin->SetActive(true);
            const int i = PinIndex(stage, pinPos.size());
            if (i >= 0) pin->localPosition = {pinPos[static_cast<size_t>(i)].x, pin->localPosition.y, pin->localPosition.z};
        }
    }

    // The hub is silent.
    if (e.Find("HomeBGM")) SetBgm(e, Bgm::Off, Bgm::Off, Bgm::Off);

    Invoke(&Hub::GoToMain, kDelay);
}

void Hub::GoToMain() { SceneFader::Get(engine()).TransScene(TwoPlayer() ? "VSMode" : "Main", kFadeInterval); }

void Hub::PlayerSprites() {
    ChangeImg(PlayerImgOb1, player1Num_);
    ChangeImg(PlayerImgOb2, player2Num_);
}

void Hub::ChangeImg(GameObject* picture, int key) {
    if (!RequireRef(picture, "Hub", "PlayerImgOb")) return;
    if (key < 0 || key >= kCharacterCount) return;  // no such character: the picture stays as it is
    const FighterSpriteSet& sets = StandardFighterSprites();
    const std::array<const std::array<std::string, kCharacterCount>*, 5> arrays = {
        &sets.footImg, &sets.bodyImg, &sets.zyouwanImg, &sets.zenwanImg, &sets.handImg};
    // The rig is a chain: each part is the first child of the one before.
    GameObject* part = picture;
    for (const auto* images : arrays) {
        if (part->children().empty()) break;
        part = part->children().front();
        if (part->sprite) part->sprite->sprite = (*images)[static_cast<size_t>(key)];
    }
}

void Hub::PlayerNames() {
    auto name = [](GameObject* text, int character) {
        if (character < 0 || character >= kCharacterCount) return;  // no such character: left as it is
        if (text && text->text) text->text->text = CharacterName(character);
    };
    if (RequireRef(Player1Name, "Hub", "Player1Name")) name(Player1Name, player1Num_);
    if (RequireRef(Player2Name, "Hub", "Player2Name")) name(Player2Name, player2Num_);
}

}  // namespace topple
