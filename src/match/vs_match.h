// The two-player match controller `VSMain` of the scene "VSMode": player 1
// ("Phand", seat 0) against player 2 ("Ehand", seat 1) on one device, best
// of five rounds, one load of the scene per round. The match core runs the
// round; `VSMain` adds the battle music at the start, the third win's
// marks (winWrap 4 for player 1, 5 for player 2), giving up to the title,
// and the bout result GetPoint3: the winner's banner, confetti and the
// fanfare, then back to the character select 4 s later. There are no
// scores, coins or stored progress in this mode.
#pragma once

#include <array>

#include "match/match_core.h"
#include "platform/engine.h"

namespace topple {

class VSMain final : public MatchCore {
public:
    VSMain();
    const char* ClassName() const override { return "VSMain"; }

    // Scene references of this mode only.
    GameObject* stageClearText = nullptr;  // player 1 takes the bout
    GameObject* gameOverText = nullptr;    // player 2 takes the bout
    // The firework templates (the mode has the fireworks, nothing starts them).
    std::array<Engine::Prefab, 3> Hanabi;

    // Starts the bout result with the winner (1: player 1, 2: player 2);
    // also registered as the handler "GetPoint3".
    void StartGetPoint3(int winner);
    // "GetPoint3" called by name: the winner is checked first.
    void GetPoint3Handler(std::optional<int> winner);

private:
    void RoundStart() override;
    void StartBoutResult(int winner) override { StartGetPoint3(winner); }
    void GiveUp() override;
    GameObject* WinMark(Seat seat, int nth) const override;

    Seq GetPoint3(int winner);
    void StartHanabi();
};

}  // namespace topple
