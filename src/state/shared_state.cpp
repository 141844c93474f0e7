#include "state/shared_state.h"

#include "state/play_testing.h"

namespace topple {

SharedState& Shared() {
    static SharedState state;
    return state;
}

PlayTesting& PlayTest() {
    static PlayTesting aids;
    return aids;
}

void ResetSharedState() {
    // Assignment brings back the member initialisers, such as stageCount 1 and teqDecline 30,
    // without moving the object.
    Shared() = SharedState{};
    PlayTest() = PlayTesting{};
}

std::vector<SharedVar> SharedVars() {
    SharedState& s = Shared();
    std::vector<SharedVar> rows;
    const auto rowsOf = [&rows](const char* owner) {
        return [&rows, owner](const char* name, auto& value) {
            rows.push_back({std::string(owner) + "." + name, &value});
        };
    };
#define TOPPLE_OWNER_ROWS(type, owner) s.owner.ForEachValue(rowsOf(#owner));
#define TOPPLE_HAND_ROWS(type, owner, judgeCountName, initialiser) \
    s.owner.ForEachValue(#judgeCountName, rowsOf(#owner));
    TOPPLE_SHARED_OWNERS(TOPPLE_OWNER_ROWS, TOPPLE_HAND_ROWS)
#undef TOPPLE_OWNER_ROWS
#undef TOPPLE_HAND_ROWS
    return rows;
}

}  // namespace topple
