// Every button of the game answers a press with one sound: the click, or
// the sound of its own the few that have one make instead. The buttons are
// found in the scenes themselves (every registered scene, its panels and
// dialogs included, the developer's buttons too), so a new one is held to
// it with no list to edit; only the buttons with sounds of their own are
// listed here.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scene_world.h"

namespace topple::testing {
namespace {

// The buttons whose presses sound their own, as the game starts out (the
// tutorial not yet done): each scene's, with what a press plays.
struct OwnSound {
    const char* scene;
    const char* button;
    std::vector<std::string> sounds;
};
const std::vector<OwnSound>& OwnSounds() {
    static const std::vector<OwnSound> own = {
        // A fighter's swing and dodge.
        {"Main", "AtkBtn", {"kara"}},
        {"Main", "AvoidBtn", {"kara"}},
        {"VSMode", "P1AtkBtn", {"kara"}},
        {"VSMode", "P1AvoidBtn", {"kara"}},
        {"VSMode", "P2AtkBtn", {"kara"}},
        {"VSMode", "P2AvoidBtn", {"kara"}},
        {"Tutorial", "AtkBtn", {"kara"}},
        // The learner's dodge, and the opponent's swing into it.
        {"Tutorial", "DogBtn", {"kara", "kara"}},
        // Refused until the tutorial is done, accepted after.
        {"Title", "VSBtn", {"refuse"}},
    };
    return own;
}

// Runs a freshly loaded scene to where its buttons answer: the fights until
// they are live, the tutorial until its fight buttons are on.
void Settle(GameWorld& w, const std::string& scene) {
    if (scene == "Main") w.Until([] { return Shared().Main.startFlag; }, 600);
    else if (scene == "VSMode") w.Until([] { return Shared().VSMain.startFlag; }, 600);
    else if (scene == "Tutorial") w.Frames(180);
}

// The whole game, with the developer's buttons, in `scene` ready for presses.
struct SceneGame : GameWorld {
    explicit SceneGame(const std::string& scene) {
        engine->developer = true;
        Open(scene);
        Settle(*this, scene);
    }
};

// The scene's buttons, shown or hidden, in scene order.
std::vector<GameObject*> Buttons(const Engine& e) {
    std::vector<GameObject*> out;
    for (GameObject* o : e.AllObjects())
        if (o->button && !o->destroyed) out.push_back(o);
    return out;
}

// A button's place in its scene, for the messages ("ReviewModal/SafeArea/Panel/CloseBtn").
std::string PathOf(const GameObject& o) {
    std::string path = o.name();
    for (const GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

TEST(ButtonSound, EveryButtonOfEveryScreenAnswersItsPressWithOneSound) {
    std::vector<std::string> scenes;
    {
        GameWorld w;
        scenes = w.engine->SceneNames();
    }
    std::map<std::string, int> met;  // the own sounds' buttons met, by scene and name
    int pressed = 0;
    for (const std::string& scene : scenes) {
        size_t count = 0;
        {
            SceneGame g(scene);
            ASSERT_EQ(g.engine->sceneName(), scene);
            count = Buttons(*g.engine).size();
        }
        // Each button pressed in a game of its own, shown and on whatever
        // the screen it is on would show at the moment.
        for (size_t i = 0; i < count; ++i) {
            SceneGame g(scene);
            ASSERT_EQ(g.engine->sceneName(), scene);
            const std::vector<GameObject*> buttons = Buttons(*g.engine);
            ASSERT_EQ(buttons.size(), count) << scene;
            GameObject& b = *buttons[i];
            const std::string path = scene + ": " + PathOf(b);
            for (GameObject* o = &b; o; o = o->parent()) o->SetActive(true);
            b.button->interactable = true;

            std::vector<std::string> expected{"click"};
            for (const OwnSound& own : OwnSounds())
                if (scene == own.scene && b.name() == own.button) {
                    expected = own.sounds;
                    ++met[scene + "/" + b.name()];
                }
            g.engine->audio.TakePlayed();
            ASSERT_TRUE(g.engine->PressButton(b)) << path;
            EXPECT_EQ(g.engine->audio.TakePlayed(), expected) << path;
            ++pressed;
        }
    }
    EXPECT_GT(pressed, 60) << "the walk reached the game's buttons";
    for (const OwnSound& own : OwnSounds())
        EXPECT_EQ((met[std::string(own.scene) + "/" + own.button]), 1)
            << own.scene << ": " << own.button << " is met once";
}

}  // namespace
}  // namespace topple::testing
