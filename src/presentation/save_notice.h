// The game's save point, SaveProgress, and the notice that progress could
// not be saved: a small panel over whatever
// scene is showing, for a few seconds, the first time a save during play
// fails in a run of the game. Later failures show nothing more; the store
// keeps its values and tries again at the next save.
//
// It lives on an object that survives scene loads, made on first use, and
// is drawn above the scene fader. It takes no touches: the buttons under it
// stay usable while it shows.
#pragma once

#include "platform/behaviour.h"
#include "presentation/scene_kit.h"

namespace topple {

class SaveNotice final : public Behaviour {
public:
    const char* ClassName() const override { return "SaveNotice"; }
    // The one notice of the engine, made on first use.
    static SaveNotice& Get(Engine& engine);

    // A save failed: shows the panel, unless it was shown before in this
    // run of the game.
    void Raise();
    bool raised() const { return raised_; }

    void Update() override;

    // Seconds of real time the panel stays (a paused match does not hold it).
    static constexpr double kShowSeconds = 3.0;

private:
    GameObject* panel_ = nullptr;
    bool raised_ = false;
    double hideAt_ = 0;
};

// The notice's texts.
TextTable& SaveNoticeTexts();

// A save point of the game: saves the store, and when that fails shows the
// player that progress could not be saved (once per run of the game).
// Returns whether it saved.
bool SaveProgress(Engine& engine);

}  // namespace topple
