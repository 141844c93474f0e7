// The story's result screen, laid out around the medium rectangle that
// shows in the middle of the play area: the "Stage Clear!" ribbon above
// it; the score, the coins and the buttons below it, the buttons on the
// bottom edge of the safe area clear of the banner. Nothing of the game's
// goes behind either ad. A screen with room to spare stacks the score, the
// coins and the buttons as drawn; a shorter one sets the two plates side
// by side, smaller, and keeps the buttons at their full size.
#pragma once

#include "platform/behaviour.h"

namespace topple {

class ResultLayout final : public Behaviour {
public:
    const char* ClassName() const override { return "ResultLayout"; }

    // Children of the result canvas's safe area panel.
    GameObject* ribbon = nullptr;   // "Stage Clear!" / "Game Clear!"
    // A line under the ribbon, its child (the extra stage's "Every stage
    // cleared!"): while it shows, the ribbon stands higher, the line between
    // it and the rectangle ad.
    GameObject* ribbonLine = nullptr;
    GameObject* score = nullptr;    // the score's plate
    GameObject* coins = nullptr;    // the coins' plate
    GameObject* buttons = nullptr;  // the row of Next and Home
    float buttonHeight = 90;

    void Awake() override;
    void Update() override { Place(); }
    void OnScreenChange() override { Place(); }
    // Places them for the current screen.
    void Place();

private:
    float scoreX_ = 0, coinsX_ = 0;  // as drawn
};

}  // namespace topple
