#include "menus/hub_scene.h"

#include <string>

#include "combat/hand_core.h"
#include "menus/hub.h"
#include "platform/engine.h"
#include "presentation/art/art.h"
#include "presentation/fighter_rig.h"

namespace topple {

namespace {
// The fighters stand further apart than in a fight, so that their name
// plates fit side by side, and a little higher, under the map.
constexpr float kHubFighterX = 1.75f;
constexpr float kHubFighterY = -1.35f;
constexpr float kTitleY = 420;  // two-player; the story's title is lifted over the map
constexpr float kMapY = 285;
constexpr float kPinY = kHubMapStopY + 40;  // the pin's point on the stops
constexpr float kPlateY = -500;
const Color kInkText{0.16f, 0.12f, 0.2f, 1};
}  // namespace

TextTable& HubSceneTexts() {
    static TextTable texts("Hub", {"en", "ja"}, {
        {"stage", {"Stage", "ステージ"}},
        {"final_stage", {"Final Stage", "ファイナルステージ"}},
        {"extra_stage", {"Extra Stage", "エクストラステージ"}},
        {"battle_stage", {"Battle Stage", "バトルステージ"}},
        {"vs", {"VS", "VS"}},
    });
    return texts;
}

void BuildHubScene(Engine& engine) {
    SceneKit kit(engine, HubSceneTexts());
    BuildHubScene(kit);
}

void BuildHubScene(SceneKit& kit) {
    Engine& e = kit.engine();
    Hub& hub = e.CreateObject("Hub").AddBehaviour<Hub>();

    // The stage: backdrop, pedestals and the two fighters at rest.
    // Grown to reach the edges of the tallest and the widest screens.
    GameObject& backdrop = kit.Sprite("Background", nullptr, "hub_bg", 0, 0, -100);
    backdrop.localScale = {1.35f, 1.35f, 1};
    kit.Sprite("P1Pedestal", nullptr, "pedestal", -kHubFighterX, kHubFighterY, -10);
    kit.Sprite("P2Pedestal", nullptr, "pedestal", kHubFighterX, kHubFighterY, -10);
    Rig pictures[2] = {BuildFighterRig(kit, "PlayerImgOb1", 'P', -kHubFighterX, false, StoryLeftSide().rest, 0),
                       BuildFighterRig(kit, "PlayerImgOb2", 'E', kHubFighterX, true, StoryRightSide().rest, 0)};
    for (Rig& r : pictures) {
        r.root->localPosition.y = kHubFighterY;
        r.hand->trigger.reset();  // a picture, not a fighter: nothing to hit
        r.hand->audio.reset();
    }

    GameObject& canvas = kit.Canvas({.name = "Canvas"});
    GameObject& stageText = kit.Text("StageText", &canvas, Verbatim(kit.T("stage") + " 1"), 0, kTitleY, 700, 96, 80, kGold);


    GameObject& vs = kit.Image("VsBadge", &canvas, "hub_vs", 0, 10, 150, 133);
    kit.Text("VsText", &vs, "vs", 0, 2, 140, 90, 56);

    GameObject& plate1 = kit.Image("Player1Plate", &canvas, "hub_nameplate", -kHubFighterX * 100, kPlateY, 280, 84);
    GameObject& name1 = kit.Text("Player1Name", &plate1, "", 0, 2, 260, 70, 40);
    GameObject& plate2 = kit.Image("Player2Plate", &canvas, "hub_nameplate", kHubFighterX * 100, kPlateY, 280, 84);
    GameObject& name2 = kit.Text("Player2Name", &plate2, "", 0, 2, 260, 70, 40);
    // The names keep to the bottom edge, above the banner. The title and
    // the map stay over the fighters, whose place is the same on every
    // screen.
    plate1.SetAnchor(UIAnchor::Bottom);
    plate2.SetAnchor(UIAnchor::Bottom);

    // The map of the story ladder, shown by the hub in story mode.
    GameObject& road = kit.Image("StageRoad", &canvas, "hub_map", 0, kMapY, 680, 200);
    for (int i = 0; i < 7; ++i)
        kit.Text("StopNumber" + std::to_string(i + 1), &road, Verbatim(std::to_string(i + 1)), kHubMapStopX[i],
                 kHubMapStopY - 44, 60, 40, 26, kInkText);
    GameObject& exFilter = kit.Image("EXFilter", &road, "hub_ex_filter", kHubMapStopX[7], kHubMapStopY + 4, 120, 100);
    kit.Text("EXMark", &exFilter, Verbatim("?"), 0, 4, 60, 60, 44, kInkText);
    GameObject& pin = kit.Image("Pin", &road, "hub_pin", kHubMapStopX[0], kPinY, 60, 84);
    road.SetActive(false);
    pin.SetActive(false);

    hub.stageText = &stageText;
    hub.titles = {kit.T("stage"), kit.T("final_stage"), kit.T("extra_stage"), kit.T("battle_stage")};
    hub.stageRoad = &road;
    hub.pin = &pin;
    for (float x : kHubMapStopX) hub.pinPos.push_back({x, kPinY, 0});
    hub.PlayerImgOb1 = pictures[0].root;
    hub.PlayerImgOb2 = pictures[1].root;
    hub.Player1Name = &name1;
    hub.Player2Name = &name2;
    hub.EXFilter = &exFilter;
}

void RegisterHubScene(Engine& engine) {
    engine.RegisterScene("Hub", [](Engine& e) { BuildHubScene(e); });
}

}  // namespace topple
