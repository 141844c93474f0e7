/*
 * Switches the background music by finding each loop's object by name and enabling or disabling
 * its audio source; an object without one is left alone.
 */
#include "state/music.h"

#include "platform/engine.h"

namespace topple {

namespace {
void Set(Engine& e, const char* name, Bgm want) {
    if (want == Bgm::Unchanged) return;
    if (GameObject* o = e.Find(name))
        if (o->audio) o->audio->enabled = want == Bgm::On;
}
}  // namespace

void SetBgm(Engine& engine, Bgm home, Bgm battle1, Bgm battle2) {
    Set(engine, "HomeBGM", home);
    Set(engine, "BattleBGM1", battle1);
    Set(engine, "BattleBGM2", battle2);
}

}  // namespace topple
