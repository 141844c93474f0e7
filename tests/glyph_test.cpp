// Every text the game can show, in English and Japanese, has its glyphs in
// the fonts the game ships: a missing glyph would draw as nothing on a phone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_texts.h"
#include "combat/characters.h"
#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/services/simulated_ads.h"

namespace topple {
namespace {

std::vector<std::string> EveryGameText() {
    std::vector<std::string> all;
    for (const TextTable* table : GameTextTables())
        for (const TextTable::Row& row : table->rows()) all.insert(all.end(), row.texts.begin(), row.texts.end());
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

// The web game starts without the Japanese faces and adds them later: the
// chains it ends with lay out every text as the chains loaded at once.
TEST(Glyphs, JapaneseFacesAddedLaterLayOutEveryTextAsLoadedAtOnce) {
    const std::string assets = FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR);
    FontLibrary& library = FontLibrary::Get();
    std::string error;
    ASSERT_TRUE(library.LoadFromAssets(assets, &error, false)) << error;
    EXPECT_FALSE(library.hasJapanese());
    for (bool bold : {false, true}) {
        EXPECT_FALSE(library.For(bold).MissingGlyphs("基本操作").empty()) << bold;
        EXPECT_TRUE(library.For(bold).MissingGlyphs("Tutorial 2/3").empty()) << bold;
    }
    ASSERT_TRUE(library.AddJapanese(assets, &error)) << error;
    EXPECT_TRUE(library.hasJapanese());
    for (bool bold : {false, true}) {
        Font atOnce;
        ASSERT_TRUE(LoadGameFont(atOnce, assets, bold, &error)) << error;
        const Font& later = library.For(bold);
        for (const std::string& text : EveryGameText()) {
            std::vector<PlacedGlyph> a, b;
            const TextBox boxA = atOnce.Layout(text, 40, TextAlign::Center, kDefaultLineSpacing, &a);
            const TextBox boxB = later.Layout(text, 40, TextAlign::Center, kDefaultLineSpacing, &b);
            EXPECT_EQ(boxA.x0, boxB.x0) << text;
            EXPECT_EQ(boxA.x1, boxB.x1) << text;
            ASSERT_EQ(a.size(), b.size()) << text;
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].ref.face, b[i].ref.face) << text;
                EXPECT_EQ(a[i].ref.glyph, b[i].ref.glyph) << text;
                EXPECT_EQ(a[i].x, b[i].x) << text;
                EXPECT_EQ(a[i].y, b[i].y) << text;
            }
        }
    }
    // Adding them twice adds nothing.
    const uint32_t id = library.regular().id();
    ASSERT_TRUE(library.AddJapanese(assets, &error)) << error;
    EXPECT_EQ(library.regular().id(), id);
    ASSERT_TRUE(library.LoadFromAssets(assets, &error)) << error;
}

TEST(Glyphs, AMissingGlyphIsReported) {
    Font font;
    ASSERT_TRUE(LoadGameFont(font, FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), false));
    EXPECT_FALSE(font.MissingGlyphs("\U0001F600").empty());
}

}  // namespace
}  // namespace topple
