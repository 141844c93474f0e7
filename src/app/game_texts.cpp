#include "app/game_texts.h"

#include "match/main_scene.h"
#include "match/tutorial_scene.h"
#include "match/vs_scene.h"
#include "menus/character_select_scene.h"
#include "menus/controls_panel_builder.h"
#include "menus/difficulty_select_scene.h"
#include "menus/hub_scene.h"
#include "menus/settings_panel_builder.h"
#include "menus/title_scene.h"
#include "presentation/save_notice.h"

namespace topple {

std::vector<TextTable*> GameTextTables() {
    return {&TitleSceneTexts(),    &SettingsPanelTexts(), &ControlsPanelTexts(), &CharacterSelectTexts(),
            &DifficultySelectTexts(), &TutorialSceneTexts(), &HubSceneTexts(), &MainSceneTexts(),
            &VersusSceneTexts(),      &SaveNoticeTexts()};
}

}  // namespace topple
