// The screen: the match over screens of every shape with and without a
// notch, the safe area's anchors, the click of menu buttons, the texts and
// pictures in the player's language, and the command line's --safe-area.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene_world.h"
#include "frontends/common/options.h"
#include "frontends/headless/protocol.h"
#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/render/screenshot.h"
#include "platform/render/shapes.h"
#include "presentation/art/art.h"
#include "presentation/fighter_rig.h"
#include "presentation/localize.h"
#include "presentation/safe_area.h"

namespace topple {
namespace {

// ---------------------------------------------------------------------------
// The language rule

TEST(Localisation, JapaneseExactlyWhenTheSystemLanguageIsJapanese) {
    // The code before the separator decides, whether it is "-" or "_". "jam" is there to catch a
    // test on the first two letters, and "en_JP" one that looks for the region instead of the
    // language.
    struct Case {
        const char* language;
        bool japanese;
    } cases[] = {
        {"ja", true}, {"ja-JP", true}, {"ja_JP", true}, {"en", false},
        {"fr", false}, {"", false},    {"jam", false},  {"en_JP", false},
    };
    for (const Case& c : cases) {
        SystemServices s;
        s.language = c.language;
        EXPECT_EQ(s.IsJapanese(), c.japanese) << '"' << c.language << '"';
    }
}

TEST(Localisation, LocalizeUGUITextReplacesOnlyWhatItIsGiven) {
    UIText authored;
    authored.text = "Attack";
    authored.fontSize = 36;
    authored.lineSpacing = 1.3f;
    authored.bold = true;
    struct Case {
        const char* name;
        bool japanese;
        const char* japaneseText;
        int size;
        float spacing;
        std::optional<FontFace> font;
        UIText expected;
    } cases[] = {
        {"size and spacing 0 keep the authored ones", true, "攻撃", 0, 0, std::nullopt, {"攻撃", 36, {}, TextAlign::Center, true, 1.3f}},
        {"each given one replaces", true, "攻撃", 30, 1.5f, FontFace::Regular, {"攻撃", 30, {}, TextAlign::Center, false, 1.5f}},
        {"an empty Japanese text is shown empty", true, "", 0, 0, std::nullopt, {"", 36, {}, TextAlign::Center, true, 1.3f}},
        {"any other language changes nothing", false, "攻撃", 30, 1.5f, FontFace::Regular, authored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextTable table("Test", {"en", "ja"}, {{"attack", {"Attack", c.japaneseText}}});
        LocalizeUGUIText l(table, "attack");
        l.japaneseFontSize = c.size;
        l.japaneseLineSpacing = c.spacing;
        l.japaneseFont = c.font;
        UIText t = authored;
        l.ApplyTo(t, table.ColumnFor(c.japanese ? "ja" : "fr"));
        EXPECT_EQ(t.text, c.expected.text);
        EXPECT_FLOAT_EQ(t.fontSize, c.expected.fontSize);
        EXPECT_FLOAT_EQ(t.lineSpacing, c.expected.lineSpacing);
        EXPECT_EQ(t.bold, c.expected.bold);
    }
}

// The picture's 310 x 96 differs from the authored 200 x 120 in both directions, so a swap of the
// sprite that forgets the rectangle fails. The art must be in the library before the scene runs,
// since the natural size comes from there.
TEST(Localisation, LocalizeImgShowsTheJapanesePictureAtItsNaturalSize) {
    SpriteArt sign;
    sign.width = 310;
    sign.height = 96;
    ArtLibrary::Get().Add("test/sign_ja", sign);
    // "fr" is the control: the same behaviour sits on the object, yet sprite and rectangle must
    // stay as authored.
    for (const char* language : {"ja_JP", "fr"}) {
        SCOPED_TRACE(language);
        EngineOptions o;
        o.language = language;
        Engine e(std::move(o));
        e.RegisterScene("Sign", [](Engine& en) {
            GameObject& img = en.CreateUIObject("Sign");
            img.rectWidth = 200;
            img.rectHeight = 120;
            img.image.emplace();
            img.image->sprite = "test/sign_en";
            img.AddBehaviour<LocalizeImg>("test/sign_ja");
        });
        // Loading builds the object with its English picture; the checks come after the first
        // Step, by which time the behaviour has had its Start.
        e.LoadSceneNow("Sign");
        e.Step();  // Start
        const GameObject& img = *e.Find("Sign");
        const bool ja = std::string(language) == "ja_JP";
        EXPECT_EQ(img.image->sprite, ja ? "test/sign_ja" : "test/sign_en");
        EXPECT_FLOAT_EQ(img.rectWidth, ja ? 310.f : 200.f);
        EXPECT_FLOAT_EQ(img.rectHeight, ja ? 96.f : 120.f);
    }
}

// The kit authors the scene's table texts in English with their table and
// id on a LocalizeUGUIText, and a Japanese device shows the Japanese before
// the first frame.
TEST(Localisation, TheMatchsTextsAreEnglishWithTheirJapaneseFromTheFirstFrame) {
    for (const char* language : {"ja", "en"}) {
        SCOPED_TRACE(language);
        testing::FightWorld w({.language = language});
        w.Load();  // built and woken, no frame yet
        const bool ja = std::string(language) == "ja";
        for (const auto& [object, english, japanese] :
             std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"AtkBtnLabel", "Attack", "攻撃"}, {"AvoidBtnLabel", "Dodge", "回避"}, {"FightText", "Fight!", "ファイト！"}}) {
            GameObject& o = w.Obj(object);
            ASSERT_NE(o.GetBehaviour<LocalizeUGUIText>(), nullptr) << object;
            EXPECT_EQ(o.GetBehaviour<LocalizeUGUIText>()->TextIn("ja"), japanese);
            EXPECT_EQ(o.text->text, ja ? japanese : english) << object;
        }
        // What the code writes is chosen by the code, in the same language.
        EXPECT_EQ(w.M().resultTexts.gameClear, ja ? "ゲームクリア！" : "Game Clear!");
    }
}

// ---------------------------------------------------------------------------
// Safe area

TEST(SafeArea, TheAnchorsAreTheSafeAreasCornersAsFractionsOfTheScreen) {
    // The safe rectangle is x, y, width, height in pixels with y counted from the bottom, so a cut
    // at the top shortens the height and leaves y at 0. In the third row x gives 40 / 800 = 0.05
    // and (40 + 720) / 800 = 0.95; the top is (68 + 1438) / 1600 = 1506 / 1600. A screen of 0 x 0
    // has nothing to divide by and yields the full range from 0 to 1.
    struct Case {
        const char* name;
        int w, h;
        SafeAreaRect safe;
        Vec2 min, max;
    } cases[] = {
        {"no cutout", 780, 1688, {0, 0, 780, 1688}, {0, 0}, {1, 1}},
        {"the top 88 px cut", 780, 1688, {0, 0, 780, 1688 - 88}, {0, 0}, {1, (1688 - 88) / 1688.f}},
        {"notch, home bar and a side", 800, 1600, {40, 68, 720, 1600 - 68 - 94}, {0.05f, 68 / 1600.f},
         {0.95f, (1600 - 94) / 1600.f}},
        {"no screen yet", 0, 0, {0, 0, 0, 0}, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 min, max;
        SafeArea::AnchorsFor(c.safe, c.w, c.h, min, max);
        EXPECT_FLOAT_EQ(min.x, c.min.x);
        EXPECT_FLOAT_EQ(min.y, c.min.y);
        EXPECT_FLOAT_EQ(max.x, c.max.x);
        EXPECT_FLOAT_EQ(max.y, c.max.y);
    }
}

// A panel follows a new safe area before the next picture, and every frame.
TEST(SafeArea, APanelFollowsTheSafeAreaAtOnceAndEveryFrame) {
    testing::FightWorld w;
    w.Load();
    // Starts from a screen without a cutout, so that the anchor of 1 checked below is known to
    // change with the next call.
    w.engine->SetScreen(780, 1688, {0, 0, 780, 1688});
    GameObject& panel = *w.Obj("Canvas").FindChild("SafeArea");
    ASSERT_NE(panel.GetBehaviour<SafeArea>(), nullptr);
    EXPECT_EQ(panel.anchorMax, (Vec2{1, 1}));
    w.engine->SetScreen(780, 1688, {0, 0, 780, 1688 - 88});
    EXPECT_FLOAT_EQ(panel.anchorMax.y, (1688 - 88) / 1688.f) << "at once";
    // The height is in canvas units: 780 pixels span 720 units, so the 1600 pixels left under the
    // cut make about 1476.9.
    EXPECT_NEAR(panel.LayoutHeight(), (1688 - 88) * 720 / 780.f, 0.1f);
    // Writing the field bypasses SetScreen, so the panel can learn of it only by looking again
    // during a frame. The new rectangle starts at 68 and still ends at 1688, which moves the lower
    // anchor.
    w.engine->system.safeArea = {0, 68, 780, 1688 - 68};  // changed behind the engine's back
    w.Frames(1);
    EXPECT_FLOAT_EQ(panel.anchorMin.y, 68 / 1688.f) << "every frame";
}

// ---------------------------------------------------------------------------
// Button sound

TEST(BtnSe, MenuButtonsClickAndTheFightButtonsKeepTheirOwnSounds) {
    testing::FightWorld w;
    w.LoadAndFight();
    w.engine->audio.TakePlayed();
    auto clicks = [&] {
        const std::vector<std::string> played = w.engine->audio.TakePlayed();
        return std::count(played.begin(), played.end(), "click");
    };
    for (const char* button : {"AtkBtn", "AvoidBtn"}) {
        w.Frames(60);
        ASSERT_TRUE(w.Press(button));
        EXPECT_EQ(clicks(), 0) << button;
        EXPECT_EQ(w.Obj(button).button->sound, "") << button;
    }
    for (const char* button : {"PauseBtn", "PreExitBtn", "CancelBtn"}) {
        ASSERT_TRUE(w.Press(button)) << button;
        EXPECT_EQ(clicks(), 1) << button;
        // The click is the press's, not a handler beside the scene's: a
        // recording names the scene's own.
        EXPECT_EQ(w.Obj(button).button->onClick.size(), 1u) << button;
    }
}

// ---------------------------------------------------------------------------
// The command line

TEST(Options, SafeAreaIsFourWholeNumbersOfPixels) {
    // The accepted range ends at 4096: 4097 is refused. The other refused rows each break the form
    // in one way, such as a missing or extra number, a space, a sign, a fraction or a trailing
    // comma, and the long row of nines checks that a number too big for the type is refused rather
    // than wrapped.
    struct Case {
        const char* value;
        bool ok;
        ScreenInsets insets;
    } cases[] = {
        {"94,68,0,0", true, {94, 68, 0, 0}},
        {"0,0,0,0", true, {}},
        {"4096,1,2,3", true, {4096, 1, 2, 3}},
        {"4097,0,0,0", false, {}},
        {"94,68,0", false, {}},
        {"94,68,0,0,0", false, {}},
        {"94,,0,0", false, {}},
        {"94, 68,0,0", false, {}},
        {"-1,0,0,0", false, {}},
        {"+1,0,0,0", false, {}},
        {"1.5,0,0,0", false, {}},
        {"94,68,0,0,", false, {}},
        {"", false, {}},
        {"99999999999999999999999,0,0,0", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"topple", "--safe-area", c.value};
        // ParseOptions takes writable char pointers as main does. They point into the strings of
        // `args`, so that vector must be complete before this loop and must stay unchanged until
        // the parse is over.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        Options o;
        ::testing::internal::CaptureStderr();
        // -1 stands for accepted options and 2 for refused ones.
        EXPECT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), o), c.ok ? -1 : 2) << c.value;
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Counting line ends pins the message to exactly one line on a refusal and to silence on
        // success.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.ok ? 0 : 1) << c.value << ": " << err;
        // After a refusal the insets are left unchecked, so the test promises nothing about their
        // content.
        if (!c.ok) continue;
        EXPECT_EQ(o.safeArea.top, c.insets.top);
        EXPECT_EQ(o.safeArea.bottom, c.insets.bottom);
        EXPECT_EQ(o.safeArea.left, c.insets.left);
        EXPECT_EQ(o.safeArea.right, c.insets.right);
    }
}

// ---------------------------------------------------------------------------
// The match on screens of every shape

struct Shape {
    const char* name;
    int w, h;
    ScreenInsets insets;
};

// The 9:16 screen has the canvas's own shape. 780 x 1688 is taller for its width, about 1558 units
// high when 720 units span it, and 3:4 is wider, so spare room appears above and below in the one
// case and at the sides in the other. The notch rows keep the size and change just the insets,
// which separates the two effects.
const Shape kShapes[] = {
    {"9:16", 720, 1280, {}},
    {"9:19.5", 780, 1688, {}},
    {"9:19.5 with a notch", 780, 1688, {94, 68, 0, 0}},
    {"3:4", 768, 1024, {}},
    {"3:4 with a notch", 768, 1024, {48, 40, 0, 0}},
};

struct Box {
    float left, bottom, right, top;
};

// Takes Position as the centre and puts half the size on either side, with y upwards. Only the
// object's own localScale is multiplied in here, and a rotation is not considered, so a turned
// object would need its corners worked out instead.
Box BoxOf(const GameObject& o) {
    const Vec3 p = o.Position();
    const float hw = o.LayoutWidth() * o.localScale.x / 2, hh = o.LayoutHeight() * o.localScale.y / 2;
    return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}

// Touching an edge counts as inside. The slack of a hundredth of a unit keeps float rounding from
// failing a control that lies exactly on the edge.
bool Inside(const Box& b, const CanvasRect& r) {
    const float e = 0.01f;
    return b.left >= r.left - e && b.right <= r.right() + e && b.bottom >= r.bottom - e && b.top <= r.top() + e;
}

TEST(ScreenShapes, TheMatchReachesEveryEdgeAndKeepsItsButtonsInTheSafeArea) {
    // The pixel check at the end draws the real scene, so its pictures and fonts must be loaded
    // before any world is rendered.
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        testing::FightWorld w;
        w.Load();
        HeadlessSession session(*w.engine);
        // The insets go in before UseScreen, which is handed only the size.
        session.insets = s.insets;
        session.UseScreen(s.w, s.h);
        w.Frames(testing::kIntroFrames);
        // Both rectangles are in canvas units and differ from shape to shape, so they are read
        // after the screen has been set.
        const CanvasRect screen = w.engine->ScreenRect(), safe = w.engine->SafeRect();
        EXPECT_TRUE(Inside({-kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth / 2, kCanvasHeight / 2}, screen))
            << "the whole play area stays visible";
        // The fight's controls lie inside the safe area, and a touch on
        // one lands on it.
        for (const char* name : {"AtkBtn", "AvoidBtn", "PauseBtn", "CountWrap", "WinWrap0", "WinWrap3"}) {
            const GameObject& o = w.Obj(name);
            EXPECT_TRUE(Inside(BoxOf(o), safe)) << name;
            // The touch is tried at the control's centre. Wraps without a button and controls
            // hidden at this moment are passed over, because no touch could land on them.
            if (o.button && o.ActiveInHierarchy()) EXPECT_EQ(w.engine->ButtonAt(o.Position().x, o.Position().y), &o) << name;
        }
        // Edge-anchored controls keep their distance from the safe area's
        // edges as authored on the 9:16 canvas.
        EXPECT_NEAR(safe.top() - w.Obj("CountWrap").Position().y, kCanvasHeight / 2 - 560, 0.1f);
        // On a canvas 1280 high the button's -432 lies 640 - 432 = 208 units above the lower edge,
        // and the same 208 must hold above the safe area's lower edge on every shape. The counter
        // above likewise keeps 640 - 560 = 80 from the top.
        EXPECT_NEAR(w.Obj("AtkBtn").Position().y - safe.bottom, kCanvasHeight / 2 - 432, 0.1f);
        // Fighters keep their framing: world objects are where they were.
        EXPECT_NEAR(w.Obj("PPedestal").Position().x, -kFighterX, 1e-4f);

        // The picture: the backdrop reaches every edge (the clear colour,
        // made unmistakable here, shows nowhere on them).
        w.engine->clearColor = {1, 0, 1, 1};
        std::vector<unsigned char> rgba;
        // A failed render must end the test here, as the loops below index into `rgba` and need
        // its full size.
        ASSERT_TRUE(RenderToRgba(w.engine->BuildDrawList(), s.w, s.h, rgba, &error)) << error;
        // Rows lie one after another with four bytes a pixel. The limits leave a little room
        // around pure magenta, so a slightly rounded clear colour is still recognised.
        auto magenta = [&](int x, int y) {
            const unsigned char* p = &rgba[(static_cast<size_t>(y) * s.w + x) * 4];
            return p[0] > 240 && p[1] < 15 && p[2] > 240;
        };
        // Corner pixels belong to a row and a column and are counted twice, which does no harm
        // because the sum has to be 0.
        int onEdge = 0;
        for (int x = 0; x < s.w; ++x) onEdge += magenta(x, 0) + magenta(x, s.h - 1);
        for (int y = 0; y < s.h; ++y) onEdge += magenta(0, y) + magenta(s.w - 1, y);
        EXPECT_EQ(onEdge, 0) << "edge pixels showing no scene";
    }
}

// The two-player arena reaches every edge of every screen too: upright,
// and turned on a phone or a tablet in landscape, where the match turns.
TEST(ScreenShapes, TheTwoPlayerArenaReachesEveryEdgeUprightAndTurned) {
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    struct Screen {
        const char* name;
        int w, h;
        ScreenTurn turn;
    };
    std::vector<Screen> screens;
    for (const Shape& s : kShapes) screens.push_back({s.name, s.w / 2, s.h / 2, ScreenTurn::None});
    screens.push_back({"19.5:9 turned left", 844, 390, ScreenTurn::Left});
    screens.push_back({"16:9 turned right", 640, 360, ScreenTurn::Right});
    screens.push_back({"4:3 turned left", 512, 384, ScreenTurn::Left});
    testing::VersusWorld w;
    w.LoadAndFight();
    HeadlessSession session(*w.engine);
    w.engine->clearColor = {1, 0, 1, 1};  // unmistakable wherever no scene is drawn
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        session.UseScreen(s.w, s.h, s.turn);
        w.Frames(1);
        std::vector<unsigned char> rgba;
        ASSERT_TRUE(RenderToRgba(w.engine->BuildDrawList(), s.w, s.h, rgba, &error, s.turn)) << error;
        auto magenta = [&](int x, int y) {
            const unsigned char* p = &rgba[(static_cast<size_t>(y) * s.w + x) * 4];
            return p[0] > 240 && p[1] < 15 && p[2] > 240;
        };
        int onEdge = 0;
        for (int x = 0; x < s.w; ++x) onEdge += magenta(x, 0) + magenta(x, s.h - 1);
        for (int y = 0; y < s.h; ++y) onEdge += magenta(0, y) + magenta(s.w - 1, y);
        EXPECT_EQ(onEdge, 0) << "edge pixels showing no scene";
    }
}

// `screenshot FILE W H` draws at that size; FILE may hold spaces.
TEST(ScreenShapes, HeadlessScreenshotsTakeAnySize) {
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    testing::FightWorld w;
    w.Load();
    HeadlessSession session(*w.engine);
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("topple-shapes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Reads the size from the PNG's own header, where width and height are big-endian numbers at
    // bytes 16 and 20. The buffer starts as zeros, so a file that was never written gives 0 x 0
    // and fails the comparison.
    auto size = [](const std::filesystem::path& png, unsigned& width, unsigned& height) {
        std::ifstream in(png, std::ios::binary);
        unsigned char h[24] = {};
        in.read(reinterpret_cast<char*>(h), 24);
        width = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
        height = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
    };
    // Two numbers at the end are the size, and everything before them is the file name. In "e 100
    // 100.png" the last word is no number, so the whole is a name and the size falls back to 720 x
    // 1280. A width of 0 and a height of 5000 are refused.
    struct Case {
        std::string args;
        std::string file;
        bool ok;
        unsigned w, h;
    } cases[] = {
        {"a.png", "a.png", true, 720, 1280},
        {"b.png 390 844", "b.png", true, 390, 844},
        {"c d.png 768 1024", "c d.png", true, 768, 1024},
        {"e 100 100.png", "e 100 100.png", true, 720, 1280},
        {"f.png 0 844", "", false, 0, 0},
        {"f.png 390 5000", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        bool quit = false;
        // The size words are joined to the path along with the name, which works because they
        // simply end up as the tail of the command's text.
        const auto a = nlohmann::json::parse(session.Handle("screenshot " + (dir / c.args).string(), quit));
        EXPECT_EQ(a["ok"], c.ok) << c.args << " " << a.dump();
        if (!c.ok) continue;
        unsigned width = 0, height = 0;
        size(dir / c.file, width, height);
        EXPECT_EQ(width, c.w) << c.args;
        EXPECT_EQ(height, c.h) << c.args;
    }
    // The loop uses EXPECT and not ASSERT, so a mismatch still reaches this removal.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace topple
