// The stage hub's scene "Hub": its backdrop, the two fighters on their
// pedestals with their name plates, the stage title and the map of the
// story ladder, wired to `Hub`.
//
// Object names (every scene reference is an object of that name):
//   "Hub"                           the controller
//   "Background", "P1Pedestal", "P2Pedestal"
//   "PlayerImgOb1" > "PFoot" > "PBody" > "PZyouwan" > "PZenwan" > "Phand"
//                                   the first fighter's picture, facing right
//   "PlayerImgOb2" > "EFoot" > ... > "Ehand"
//                                   the second fighter's picture, facing left
//   "Canvas" > "StageText"; "VsBadge" > "VsText";
//              "Player1Plate" > "Player1Name"; "Player2Plate" > "Player2Name";
//              "StageRoad" > "StopNumber1".."StopNumber7", "EXFilter" > "EXMark",
//              "Pin"                (map and pin hidden until the hub shows them)
#pragma once

#include "presentation/scene_kit.h"

namespace topple {

class Engine;

// Builds the scene into the engine (called by the engine on every load).
void BuildHubScene(Engine& engine);
// The same with a kit of the caller's (a test reads what the scene asked for).
void BuildHubScene(SceneKit& kit);
// Registers the scene under the name "Hub".
void RegisterHubScene(Engine& engine);

// Every fixed text of the hub as (English, Japanese), the controller's
// stage titles among them.
TextTable& HubSceneTexts();

}  // namespace topple
