// Choices that cost the player what is under way look it: the resume
// offer's "No" (the stored run is deleted), the pause panel's "Give up" and
// the two-player "Quit" (the run or match ends) and the exit question's
// "Yes" are drawn red, apart from the green safe choice beside them, with
// their texts as they were; no other button of the game is.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "scene_world.h"
#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/render/screenshot.h"
#include "presentation/art/art.h"
#include "presentation/scene_kit.h"

namespace topple::testing {
namespace {

const char* const kScenes[] = {"Title", "PlayerSelect", "DifficultySelect", "Tutorial", "Hub", "Main", "VSMode"};

// Every button each scene builds, shown or not, by "Scene/Name", and the
// style it is drawn in.
std::map<std::string, ButtonStyle> Buttons(GameWorld& w) {
    std::map<std::string, ButtonStyle> all;
    for (const char* scene : kScenes) {
        w.Open(scene);
        for (GameObject* o : w.engine->AllObjects())
            if (o->button) all[std::string(scene) + "/" + o->name()] = StyleOf(*o);
    }
    return all;
}

TEST(ChoiceStyles, OnlyTheChoicesThatCostARunOrAMatchAreDestructive) {
    GameWorld w;
    const std::map<std::string, ButtonStyle> all = Buttons(w);
    std::set<std::string> destructive;
    for (const auto& [name, style] : all)
        if (style == ButtonStyle::Destructive) destructive.insert(name);
    const std::set<std::string> expected = {"Title/NoBtn",          "Main/PreExitBtn",     "Main/ExitBtn",
                                            "VSMode/PreExitBtn",    "VSMode/PreExitBtnP2", "VSMode/ExitBtn",
                                            "VSMode/ExitBtnP2"};
    EXPECT_EQ(destructive, expected);
    // Their safe partners stay as they were.
    for (const char* safe : {"Title/YesBtn", "Main/ReStartBtn", "Main/CancelBtn", "VSMode/ReStartBtnP2",
                             "VSMode/CancelBtn", "Main/ContiNOBtn"}) {
        ASSERT_TRUE(all.count(safe)) << safe;
        EXPECT_EQ(all.at(safe), ButtonStyle::Safe) << safe;
    }
}

// The centre of a button's face, left of its label: what the eye takes as
// its colour.
struct Rgb {
    int r, g, b;
};
Rgb FaceOf(const std::vector<unsigned char>& rgba, const GameObject& button) {
    // In the button's own units, however its panel is turned.
    float cx, cy, px, py;
    button.WorldMatrix().Apply(-0.32f * button.rectWidth, -0.1f * button.rectHeight, cx, cy);
    ScreenFit::For(kScreenshotWidth, kScreenshotHeight).CanvasToPixel(cx, cy, px, py);
    const unsigned char* p = &rgba[(static_cast<size_t>(py) * kScreenshotWidth + static_cast<size_t>(px)) * 4];
    return {p[0], p[1], p[2]};
}

TEST(ChoiceStyles, TheCostlyChoiceIsRedBesideAGreenSafeOneWithItsTextUnchanged) {
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    struct Case {
        const char* scene;
        const char* dialog;
        const char* costly;
        const char* safe;
        const char* en;
        const char* ja;
    } cases[] = {
        {"Title", "ModalPanel", "NoBtn", "YesBtn", "No", "いいえ"},
        {"Main", "ModalPanel", "PreExitBtn", "ReStartBtn", "Give up", "あきらめる"},
        {"Main", "CautionModalPanel", "ExitBtn", "CancelBtn", "Yes", "はい"},
        {"VSMode", "ModalPanel", "PreExitBtnP2", "ReStartBtnP2", "Quit", "やめる"},
        {"VSMode", "CautionModalPanel", "ExitBtn", "CancelBtn", "Yes", "はい"},
    };
    for (const char* language : {"en", "ja"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.scene + "/" + c.costly);
            GameWorld w({.language = language});
            w.Open(c.scene);
            w.Obj(c.dialog).SetActive(true);
            w.Frames(1);
            EXPECT_EQ(w.Text(std::string(c.costly) + "Label"), std::string(language) == "ja" ? c.ja : c.en);
            std::vector<unsigned char> rgba;
            ASSERT_TRUE(RenderToRgba(w.engine->BuildDrawList(), kScreenshotWidth, kScreenshotHeight, rgba, &error))
                << error;
            const Rgb costly = FaceOf(rgba, w.Obj(c.costly));
            const Rgb safe = FaceOf(rgba, w.Obj(c.safe));
            EXPECT_GT(costly.r, 150);
            EXPECT_GT(costly.r, 2 * costly.g) << "red";
            EXPECT_GT(safe.g, safe.r + 40) << "green";
        }
}

}  // namespace
}  // namespace topple::testing
