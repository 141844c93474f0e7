#include "match/tutorial.h"

#include "match/match_core.h"
#include "platform/fader.h"
#include "presentation/celebration.h"
#include "presentation/save_notice.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {

namespace {

void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void Enable(GameObject* o, bool on) {
    if (o && o->button) o->button->interactable = on;
}
void Tint(GameObject* o, Color c) {
    if (o && o->image) o->image->color = c;
}

constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kWhiteTint{1, 1, 1, 1};

}  // namespace

// Fills lines greedily, counting the joining space. With maxChars 5, "aa bb cc" gives "aa bb" (2 +
// 1 + 2 = 5 fits), then "cc" on a new line (5 + 1 + 2 = 8).
std::string BreakLines(const std::string& text, int maxChars) {
    std::string out, line;
    int lineChars = 0;
    auto chars = [](const std::string& s) {
        int n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;  // UTF-8 lead bytes
        return n;
    };
    auto flush = [&](bool newline) {
        out += line;
        if (newline) out += '\n';
        line.clear();
        lineChars = 0;
    };
    size_t i = 0;
    // The bound includes text.size() so that a text ending in a separator gets one last pass with
    // an empty word; substr accepts that position.
    while (i <= text.size()) {
        const size_t end = text.find_first_of(" \n", i);
        const std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        const int w = chars(word);
        // The test for a non-empty line keeps an overlong word from putting a blank line before
        // itself.
        if (lineChars > 0 && lineChars + 1 + w > maxChars) flush(true);
        if (lineChars > 0) {
            line += ' ';
            ++lineChars;
        }
        line += word;
        lineChars += w;
        if (end == std::string::npos) break;
        if (text[end] == '\n') flush(true);
        i = end + 1;
    }
    flush(false);
    return out;
}

Tutorial::Tutorial() {
    RegisterHandler("GameStart", &Tutorial::GameStart);
    RegisterHandler("BtnManager", &Tutorial::BtnManager);
    RegisterHandler("StartHanabi", &Tutorial::StartHanabi);
}

bool Tutorial::Fighting() const { return Shared().Tutorial.StartFlag; }

Seq Tutorial::Lose(Seat, bool) { co_return; }

void Tutorial::SetTexts(const std::string& title, const std::string& text) {
    if (TitleText && TitleText->text) TitleText->text->text = title;
    // The Japanese texts pass through here too, but hold no ASCII spaces, so only their own line
    // breaks split them.
    if (TutoText && TutoText->text) TutoText->text->text = BreakLines(text, kLineChars);
}

void Tutorial::Start() {
    TutorialState& t = Shared().Tutorial;
    t.StartFlag = true;
    // Once the opponent falls the step is won: the buttons dim until the next.
    DimUnlessFighting(AtkBtn, &t.StartFlag);
    DimUnlessFighting(DogBtn, &t.StartFlag);
    const int step = t.TutoCount < kEndPage ? t.TutoCount : kEndPage;
    if (step > 0) {
        const StepTexts& s = steps[static_cast<size_t>(step - 1)];
        SetTexts(s.title, s.text);
    }
    switch (step) {
    case 0:
        Show(TutoWrap, true);
        Invoke(&Tutorial::BtnManager, 2.f);
        break;
    case 1:
        Tint(AtkBtn, kGrey);
        Tint(DogBtn, kWhiteTint);
        Invoke(&Tutorial::BtnManager, 1.f);
        break;
    case 2:
        Invoke(&Tutorial::BtnManager, 1.f);
        break;
    default: {
        Show(AtkBtn, false);
        Show(DogBtn, false);
        Show(AtkTapIcon, false);
        Show(GameStartBtn, true);
        Invoke(&Tutorial::BtnManager, 0.5f);
        StartHanabi();
        // Done as soon as the page opens, whether or not the player goes on.
        Engine& e = engine();
        SaveData::SetTutorialDone(e.store);
        SaveProgress(e);
        break;
    }
    }
}

void Tutorial::BtnManager() {
    const int step = Shared().Tutorial.TutoCount;
    if (step >= kEndPage) {
        Enable(GameStartBtn, true);
        return;
    }
    // Steps 0 and 2 are both won by attacking; only step 1 opens dodge, and it shuts attack.
    const bool attack = step != 1;
    Enable(AtkBtn, attack);
    Show(AtkTapIcon, attack);
    Enable(DogBtn, !attack);
    Show(DogTapIcon, !attack);
}

void Tutorial::StartHanabi() { StartSequence("StartHanabi", LaunchHanabi(engine(), Hanabi, hanabiCanvas)); }

void Tutorial::GameStart() {
    if (starting_) return;  // one way out: a second tap must not start a second fade
    starting_ = true;
    SceneFader::Get(engine()).LoadLevel("Hub", 0.3f);
}

}  // namespace topple
