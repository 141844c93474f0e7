#include "presentation/art/art.h"

#include "presentation/art/art_kit.h"

namespace topple {

const FighterPalette& FighterColors(int character) {
    using art::Hex;
    // Lightness falls from Sho's white to Evil Sho's near-black, so no two
    // fighters rely on hue alone.
    static const FighterPalette kPalettes[kCharacterCount] = {
        {Hex(0xf4f5f8), Hex(0xe2282f)},  // Sho: white gi, red headband
        {Hex(0x2f5fd0), Hex(0xe02a2a)},  // Robert: blue singlet, red gloves
        {Hex(0x4fbfa6), Hex(0x9a5a2a)},  // Isaac: mint sweater vest, brown curls
        {Hex(0xf58a2a), Hex(0x241a1e)},  // Paul: orange shirt, black pompadour
        {Hex(0x6e4426), Hex(0x2e9e6c)},  // Terry: brown vest, green cap
        {Hex(0xf0388c), Hex(0x8ee030)},  // Steve: hot pink tee, lime crest
        {Hex(0xffc92e), Hex(0x23305a)},  // Jack: yellow raincoat, navy
        {Hex(0x5a2088), Hex(0xf2c230)},  // Alex: royal purple, gold armour
        {Hex(0x2a1e36), Hex(0xc8102e)},  // Evil Sho: black gi, crimson headband
    };
    if (character < 0 || character >= kCharacterCount) character = 0;
    return kPalettes[character];
}

const std::vector<std::string>& GameArtNames() {
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (FighterPart part : kFighterParts)
            for (int k = 0; k < kCharacterCount; ++k) names.push_back(FighterSpriteName(part, k));
        for (const char* n : {"pedestal", "stage_bg", "stage_bg_extra", "btn_attack", "btn_dodge",
                              "btn_pause", "btn_plain", "btn_small", "win_icon", "win_icon_empty",
                              "banner", "panel", "panel_small", "timer_bg", "counter_burst",
                              "portrait_frame", "kami", "hanabi_rocket", "hanabi_burst0", "hanabi_burst1",
                              "hanabi_burst2", "coin_icon", "video_icon", "btn_quiet", "score_plate",
                              "coin_plate", "banner_plate", "tuto_panel", "tap_hint", "lesson_chip",
                              "vs_stage_bg", "btn_plain_destructive", "btn_small_destructive"})
            names.push_back(n);
        for (const std::string& n : HubArtNames()) names.push_back(n);
        for (const std::string& n : art::SelectArtNames()) names.push_back(n);
        for (const std::string& n : art::ControlsArtNames()) names.push_back(n);
        for (const std::string& n : art::SettingsArtNames()) names.push_back(n);
        for (const std::string& n : art::ImpactArtNames()) names.push_back(n);
        for (const char* n : {"title_rays", "title_logo", "title_btn_story", "title_btn_vs", "title_coin_plate",
                              "title_coin_btn", "title_sound_on", "title_sound_off", "title_round", "title_close",
                              "title_coin", "title_hint_plate", "title_wait_plate", "title_lock_badge",
                              "pad_focus_corner"})
            names.push_back(n);
        return names;
    }();
    return kNames;
}

void RegisterGameArt() {
    ArtLibrary& lib = ArtLibrary::Get();
    art::AddFighterArt(lib);
    art::AddStageArt(lib);
    art::AddUiArt(lib);
    art::AddCelebrationArt(lib);
    art::AddHubArt(lib);
    art::AddSelectArt(lib);
    art::AddTitleArt(lib);
    art::AddTutorialArt(lib);
    art::AddVersusArt(lib);
    art::AddPadArt(lib);
    art::AddControlsArt(lib);
    art::AddSettingsArt(lib);
    art::AddImpactArt(lib);
}

}  // namespace topple
