// The game's art: every sprite as flat vector shapes (see
// platform/render/shapes.h), in one style: bold dark outlines, flat fills,
// one shade tone per material, simple faces that read at phone size.
//
// World sprites are in world units (1 unit = 100 canvas units); UI sprites are
// in canvas units with the pivot at their centre.
//
// Fighter k (0 to kCharacterCount - 1) is five rig sprites, named by
// FighterSpriteName, drawn for the left fighter facing +x (the right fighter
// is the same art mirrored):
//   foot<k>     pivot at the pedestal top centre; legs rise to the hip (~0.35).
//   body<k>     pivot at the hip (child of the foot at kBodyOnFoot); torso
//               and head up to ~1.75; the shoulder is at kShoulder.
//   zyouwan<k>  upper arm, pivot at the shoulder, hangs along -y,
//               kUpperArmLength long.
//   zenwan<k>   forearm, pivot at the elbow, hangs along -y, kForearmLength.
//   hand<k>     glove, pivot at the wrist, hangs along -y; drawn at twice world
//               size (the rig scales the hand by kHandScale): about
//               kGloveWidth x kGloveLength local.
// Stage: pedestal (pivot at its top centre, extends down ~3), stage_bg and
// stage_bg_extra (7.4 x 13, centred); vs_stage_bg (7.4 x 13, centred, its
// sky and floor reaching on to 10.8 wide), the two-player arena with its sky
// toward -x and its floor toward +x.
// UI: btn_attack, btn_dodge, btn_pause, btn_plain, btn_small (and their red
// twins btn_plain_destructive, btn_small_destructive), win_icon,
// win_icon_empty, banner, panel, panel_small, timer_bg, counter_burst,
// portrait_frame. Stage hub: hub_bg (world, 7.4 x 13), hub_map, hub_pin,
// hub_ex_filter, hub_vs, hub_nameplate (UI).
// Celebration: kami (a confetti piece, white to be tinted), hanabi_rocket,
// hanabi_burst0..2 (world units); coin_icon, video_icon, btn_quiet,
// score_plate, coin_plate (UI).
// Character and difficulty select (select_art.cpp): select_bg, select_tile<k>
// and select_card<k> for k 0 to 7, select_lock, select_frame_red/_blue/_white,
// select_coin, select_back, select_btn_grey, select_diff<d> for d 1 to 5,
// select_diff_lock.
// Title (title_art.cpp): title_rays (world), title_logo, title_btn_story,
// title_btn_vs, title_coin_plate, title_coin_btn, title_sound_on,
// title_sound_off, title_round, title_close, title_coin, title_hint_plate,
// title_wait_plate, title_lock_badge.
// Tutorial: tuto_panel, tap_hint, lesson_chip (UI).
// Settings (settings_art.cpp): settings_btn (the title's round gear
// button), settings_panel<n> (the panel with n rows, SettingsPanelHeight(n)
// high), settings_row and settings_subrow (kSettingsRowWidth and
// kSettingsSubRowWidth wide), settings_switch_on, settings_switch_off,
// settings_chevron.
// Impacts (impact_art.cpp, world units): impact_spark, impact_spark_counter,
// impact_bit (white, to be tinted), impact_dust, impact_ring.
#pragma once

#include <string>
#include <vector>

#include "combat/characters.h"
#include "platform/render/shapes.h"

namespace topple {

// Rig geometry the fighter art is drawn to (world units, scale 1).
constexpr Point kBodyOnFoot{0.f, 0.3f};
constexpr Point kShoulder{0.25f, 1.15f};
constexpr float kUpperArmLength = 0.65f;
constexpr float kForearmLength = 0.6f;
constexpr float kHandScale = 0.5f;
// The standard glove in hand units (before kHandScale), hanging below the
// wrist; some fighters' gloves are a little larger or smaller. Every hand's
// hit box is this rectangle.
constexpr float kGloveWidth = 0.6f;
constexpr float kGloveLength = 0.7f;

// Each fighter's signature colours: `main` is the dominant colour of its
// body sprite, `accent` its second colour. Menus can use them to theme a
// fighter's name plate or portrait.
struct FighterPalette {
    Color main, accent;
};
const FighterPalette& FighterColors(int character);

// The stage hub's map (hub_map, canvas units): the stops of stages 1 to 8
// along one line, at these x and this y of the map.
constexpr float kHubMapStopX[8] = {-290.f, -212.f, -134.f, -56.f, 22.f, 100.f, 178.f, 282.f};
constexpr float kHubMapStopY = 8.f;
// The settings panel's art is drawn for its rows: from kSettingsLeastRows
// to kSettingsMostRows rows, kSettingsRowPitch apart under its header.
constexpr int kSettingsLeastRows = 4, kSettingsMostRows = 6;
constexpr float kSettingsPanelWidth = 620.f, kSettingsHeader = 110.f, kSettingsRowPitch = 108.f;
constexpr float kSettingsRowWidth = 560.f, kSettingsSubRowWidth = 520.f;
constexpr float kSettingsRowsTop = 20.f, kSettingsRowsBottom = 30.f;  // the margins around the rows
constexpr float SettingsPanelHeight(int rows) {
    return kSettingsHeader + kSettingsRowsTop + static_cast<float>(rows) * kSettingsRowPitch + kSettingsRowsBottom;
}

// The hub's sprites, also listed in GameArtNames().
const std::vector<std::string>& HubArtNames();

// Adds every sprite of the game to ArtLibrary::Get(). Safe to call again.
void RegisterGameArt();

// Every sprite name RegisterGameArt() adds.
const std::vector<std::string>& GameArtNames();

// Pieces of RegisterGameArt(), one per source file.
namespace art {
void AddFighterArt(ArtLibrary& lib);
void AddStageArt(ArtLibrary& lib);
void AddUiArt(ArtLibrary& lib);
void AddCelebrationArt(ArtLibrary& lib);
void AddHubArt(ArtLibrary& lib);
void AddSelectArt(ArtLibrary& lib);
// The sprite names AddSelectArt adds.
const std::vector<std::string>& SelectArtNames();
void AddTitleArt(ArtLibrary& lib);
void AddTutorialArt(ArtLibrary& lib);
void AddVersusArt(ArtLibrary& lib);
void AddPadArt(ArtLibrary& lib);
void AddControlsArt(ArtLibrary& lib);
void AddSettingsArt(ArtLibrary& lib);
// The sprite names AddSettingsArt adds.
const std::vector<std::string>& SettingsArtNames();
// A row of a panel's list, `w` x 100: a light plate, or a gold one while
// it waits (the look of "controls_row" and "controls_row_waiting").
SpriteArt RowPlateArt(float w, bool waiting);
// The game's panel of `w` x `h` with its header band `header` high (the
// look of "panel" and "panel_small"), for a panel drawn at its own size.
SpriteArt PanelArt(float w, float h, float header);
// The sprite names AddControlsArt adds.
const std::vector<std::string>& ControlsArtNames();
void AddImpactArt(ArtLibrary& lib);
// The sprite names AddImpactArt adds.
const std::vector<std::string>& ImpactArtNames();
}  // namespace art

}  // namespace topple
