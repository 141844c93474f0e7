// The title's settings panel, opened by the gear beside the sound switch:
// a row per setting, each pressed to switch it, each change stored and
// saved at once (state/save_data.h), and put to work at once
// (state/player_settings.h):
//   Sound          the title's own sound switch ("SoundFlag"), the master
//     Music        the music, heard while Sound is on too ("MUSICFLAG")
//     Effects      every other sound, the same ("EFFECTSFLAG")
//   Vibration      hits and topples felt ("VIBRATION"); only shown where
//                  the device can vibrate, which may change while the
//                  panel is open (a pad that rumbles comes or goes)
//   Reduce motion  no screen shake or flash, thin celebrations
//                  ("REDUCEMOTION"; by default what the device asks for)
//   Controls       opens the controls panel over this one; only where
//                  there are keys or pads to bind (never in a phone's
//                  touch layout)
// The rows shown are stacked from the top, and the panel is as tall as
// they need.
#pragma once

#include <array>
#include <string>

#include "platform/behaviour.h"

namespace topple {

class GameObject;
class Title;

class SettingsPanel final : public Behaviour {
public:
    const char* ClassName() const override { return "SettingsPanel"; }

    // The rows, top to bottom; the argument of PushSwitchBtn.
    enum RowId { kSound, kMusic, kEffects, kVibration, kReduceMotion, kControls, kRows };
    // Music and Effects, under Sound, are set in and narrower.
    static bool SubRow(int row) { return row == kMusic || row == kEffects; }

    // Scene references.
    GameObject* modal = nullptr;               // the cover with the panel
    GameObject* panel = nullptr;               // the panel: its art and size follow the rows shown
    GameObject* heading = nullptr;             // its title, in the header band
    GameObject* closeBtn = nullptr;            // in its top right corner
    std::array<GameObject*, kRows> rows{};     // each row's button
    std::array<GameObject*, kRows> labels{};   // each row's name
    std::array<GameObject*, kRows> switches{}; // each switch (none on Controls)
    std::array<GameObject*, kRows> states{};   // the word on each switch
    Title* title = nullptr;                    // whose sound switch is the master
    // Texts in the player's language, given by the panel's builder.
    std::string onText, offText;

    SettingsPanel();
    void Start() override;
    void Update() override;

    void PushSettingsBtn();
    void PushSwitchBtn(int row);
    void PushCloseBtn();

    // Whether the row is there to press in this game now.
    bool Offered(int row) const;

private:
    // The switches as stored, the rows offered and their places.
    void Show();
    bool vibrationOffered_ = false;
};

}  // namespace topple
