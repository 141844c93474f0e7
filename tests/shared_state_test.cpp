// The shared values' rows: every value of every owner's struct has its row
// (the fight's checksum, the headless `state` and `set`, a recording's
// header), once, pointing at that value, under the protocol's name.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "state/shared_state.h"

namespace topple {
namespace {

// Converts to a shared value's type and to nothing else. Never called:
// aggregate initialisation with it only counts.
struct AnyScalar {
    template <class T>
        requires std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float>
    operator T() const;
};

// How many values an aggregate holds, its bases' and its members' members
// included: the most AnyScalars it can be initialised from (braces elided
// into every base and member struct). A value of another type (a string, a
// pointer) ends the count there, so it too shows as missing.
template <class T, class... Values>
constexpr size_t ValueCount() {
    if constexpr (requires { T{std::declval<Values>()..., AnyScalar{}}; })
        return ValueCount<T, Values..., AnyScalar>();
    else
        return sizeof...(Values);
}

// The count sees what a look at the struct's size would miss.
struct TwoFlags {
    bool a = false;
    bool hiddenInPadding = false;  // sizeof is the same with or without it
    int b = 0;
};
struct MoreThanItsBase : HandState {
    int own = 0;
};
struct NotAValue {
    int a = 0;
    std::string text;
    int b = 0;
};
static_assert(sizeof(TwoFlags) == sizeof(int) * 2 && ValueCount<TwoFlags>() == 3);
static_assert(ValueCount<MoreThanItsBase>() == ValueCount<HandState>() + 1);
static_assert(ValueCount<NotAValue>() == 1);

struct Owner {
    std::string name;
    size_t values;  // in its struct
    const void* begin;
    size_t size;
};

std::vector<Owner> Owners() {
    SharedState& s = Shared();
    std::vector<Owner> owners;
#define TOPPLE_TEST_OWNER(type, owner) owners.push_back({#owner, ValueCount<type>(), &s.owner, sizeof(type)});
#define TOPPLE_TEST_HAND(type, owner, judgeCountName, initialiser) TOPPLE_TEST_OWNER(type, owner)
    TOPPLE_SHARED_OWNERS(TOPPLE_TEST_OWNER, TOPPLE_TEST_HAND)
#undef TOPPLE_TEST_OWNER
#undef TOPPLE_TEST_HAND
    return owners;
}

const void* Address(const SharedVar& v) {
    return std::visit([](auto* p) { return static_cast<const void*>(p); }, v.ptr);
}

size_t Size(const SharedVar& v) {
    return std::visit([](auto* p) { return sizeof(*p); }, v.ptr);
}

TEST(SharedState, EveryValueHasOneRowAtItsPlace) {
    const std::vector<SharedVar> rows = SharedVars();
    EXPECT_EQ(ValueCount<SharedState>(), rows.size()) << "a value or an owner without its rows";

    std::map<std::string, size_t> rowsOf;
    std::set<std::string> names;
    std::set<const void*> places;
    for (const SharedVar& v : rows) {
        EXPECT_TRUE(names.insert(v.name).second) << v.name << " has two rows";
        EXPECT_TRUE(places.insert(Address(v)).second) << v.name << " points at another row's value";
        ++rowsOf[v.name.substr(0, v.name.find('.'))];
    }
    for (const Owner& o : Owners()) {
        EXPECT_EQ(rowsOf[o.name], o.values) << o.name << ": a value of its struct has no row";
        const auto* begin = static_cast<const std::byte*>(o.begin);
        for (const SharedVar& v : rows) {
            if (v.name.rfind(o.name + ".", 0) != 0) continue;
            const auto* at = static_cast<const std::byte*>(Address(v));
            EXPECT_TRUE(at >= begin && at + Size(v) <= begin + o.size) << v.name << " is not a value of " << o.name;
        }
    }
}

TEST(SharedState, HandsKeepTheirNamesAndStrengths) {
    // One struct for every hand; the names are the protocol's and the
    // recordings', and each side starts with its own strength.
    struct Case {
        const char* owner;
        std::vector<std::string> names;
        float atkPower;
    };
    const Case cases[] = {
        {"EnemyHand", {"Difficulty", "attacking", "atkPower", "JudgeCountE"}, 1.f},
        {"PlayerHand", {"attacking", "atkPower", "JudgeCountP"}, 1.f},
        {"VSPlayerHand", {"attacking", "atkPower", "JudgeCountP"}, 1.f},
        {"VSEnemyHand", {"attacking", "atkPower", "JudgeCountE"}, 1.f},
        {"TutoPlayerHand", {"attacking", "atkPower", "JudgeCountP"}, 1.5f},
        {"TutoEnemyHand", {"attacking", "atkPower", "JudgeCountE"}, 1.3f},
    };
    ResetSharedState();
    const std::vector<SharedVar> rows = SharedVars();
    for (const Case& c : cases) {
        const std::string prefix = std::string(c.owner) + ".";
        std::vector<std::string> names;
        for (const SharedVar& v : rows) {
            if (v.name.rfind(prefix, 0) != 0) continue;
            names.push_back(v.name.substr(prefix.size()));
            if (names.back() == "atkPower") {
                EXPECT_EQ(*std::get<float*>(v.ptr), c.atkPower) << c.owner;
            }
        }
        EXPECT_EQ(names, c.names) << c.owner;
    }
}

}  // namespace
}  // namespace topple
