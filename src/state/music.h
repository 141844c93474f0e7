// The three background-music loops, "HomeBGM", "BattleBGM1" and
// "BattleBGM2": objects of the start-up scene that live for the whole
// process, each with a looping music source that plays while enabled.
// Every scene sets them at its start with one call, e.g. the title:
//
//     SetBgm(engine(), Bgm::On, Bgm::Off, Bgm::Off);
#pragma once

namespace topple {

class Engine;

enum class Bgm { Off, On, Unchanged };

// Switches each loop on or off, or leaves it as it is. A loop whose object
// is not there (a scene loaded without the start-up scene) is left alone.
void SetBgm(Engine& engine, Bgm home, Bgm battle1, Bgm battle2);

}  // namespace topple
