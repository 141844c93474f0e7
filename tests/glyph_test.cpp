// Every text the game can show, in English and Japanese, has its glyphs in
// the fonts the game ships: a missing glyph would draw as nothing on a phone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/characters.h"
#include "match/main_scene.h"
#include "platform/assets.h"
#include "platform/render/font.h"
#include "presentation/save_notice.h"
#include "platform/services/simulated_ads.h"

namespace topple {
namespace {

std::vector<std::string> EveryGameText() {
    std::vector<std::string> all;
    for (const SceneTexts* table : {&MainSceneTexts(), &SaveNoticeTexts()})
        for (const auto& [english, japanese] : *table) {
            all.push_back(english);
            all.push_back(japanese);
        }
    // Texts the code writes: the round banner, the timer, the fighters' names.
    for (int r = 1; r <= 3; ++r) all.push_back("Round" + std::to_string(r));
    for (int s = 0; s <= 30; ++s) all.push_back(std::to_string(s));
    all.push_back("∞");
    for (int c = 0; c <= 8; ++c) all.push_back(CharacterName(c));
    // The simulated network's test ads.
    for (const auto& [english, japanese] : SimulatedAdTexts()) {
        all.push_back(english);
        all.push_back(japanese);
    }
    return all;
}

TEST(Glyphs, EveryTextOfTheGameRendersInBothWeights) {
    const std::string assets = FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR);
    ASSERT_FALSE(assets.empty()) << "the assets folder was not found";
    for (bool bold : {false, true}) {
        Font font;
        std::string error;
        ASSERT_TRUE(LoadGameFont(font, assets, bold, &error)) << error;
        for (const std::string& text : EveryGameText()) {
            const auto missing = font.MissingGlyphs(text);
            EXPECT_TRUE(missing.empty()) << (bold ? "bold" : "regular") << " font lacks " << missing.size()
                                         << " glyph(s) of \"" << text << "\" (rerun scripts/make-font)";
        }
    }
}

TEST(Glyphs, AMissingGlyphIsReported) {
    Font font;
    ASSERT_TRUE(LoadGameFont(font, FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), false));
    EXPECT_FALSE(font.MissingGlyphs("\U0001F600").empty());
}

}  // namespace
}  // namespace topple
