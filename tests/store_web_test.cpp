// The browser store's choice of key: which key the progress in use is read
// from, where saves go, and what is never written over, over a storage that
// behaves as a browser's local storage does (a value it does not keep leaves
// the old one as it was). The page's side, exact texts included, is in the
// browser tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/store_web.h"

namespace topple {
namespace {

using Kind = WebStorageValue::Kind;

const std::string kPointer = "topple-store.in-use";
const std::string kGarbage = "not progress at all";

std::string Progress(int coins) { return EncodeStore({{"COIN", coins}}); }

// What the browser keeps for the site, across starts of the game.
struct Browser {
    std::map<std::string, std::string> values;
    size_t room = SIZE_MAX;         // bytes of keys and values it holds in all
    std::set<std::string> refused;  // keys it never keeps a value under

    size_t Used() const {
        size_t n = 0;
        for (const auto& [k, v] : values) n += k.size() + v.size();
        return n;
    }
};

class FakeStorage final : public WebStorage {
public:
    explicit FakeStorage(Browser& b) : b_(b) {}
    WebStorageValue Read(const std::string& key, size_t limit) override {
        auto it = b_.values.find(key);
        if (it == b_.values.end()) return {Kind::Absent, {}};
        if (it->second.size() > limit) return {Kind::TooLarge, {}};
        return {Kind::Text, it->second};
    }
    int Has(const std::string& key) override { return b_.values.count(key) ? 1 : 0; }
    bool Write(const std::string& key, const std::string& text) override {
        auto it = b_.values.find(key);
        const size_t old = it == b_.values.end() ? 0 : key.size() + it->second.size();
        if (b_.refused.count(key) || b_.Used() - old + key.size() + text.size() > b_.room) return false;
        b_.values[key] = text;
        return true;
    }
    bool Remove(const std::string& key) override {
        b_.values.erase(key);
        return true;
    }

private:
    Browser& b_;
};

// One start of the game: the store loaded from what the browser holds.
struct Start {
    LocalStorageStoreBackend backend;
    StoreMap values;
    std::string warning;
    explicit Start(Browser& b) : backend(std::make_unique<FakeStorage>(b)) { backend.Load(values, warning); }
    int Coins() const {
        auto it = values.find("COIN");
        return it == values.end() ? -1 : std::get<int>(it->second);
    }
    bool Save(int coins, const std::string& padding = "") {
        values["COIN"] = coins;
        if (!padding.empty()) values["PAD"] = padding;
        std::string error;
        return backend.Save(values, error);
    }
};

TEST(WebStore, ReadsTheKeyInUseAndNeverSavesOverWhatItCannotRead) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> stored;
        int loads;               // COIN at start, -1 for the defaults
        std::string savesTo;     // where the next save goes
        std::string pointer;     // what the pointer names after it, empty for none
    };
    const std::string over(kStoreSizeLimit, ' ');
    const Case cases[] = {
        {"no pointer: topple-store, as earlier builds keep it", {{"topple-store", Progress(1)}}, 1, "topple-store", ""},
        {"nothing stored", {}, -1, "topple-store", ""},
        {"no pointer, topple-store unreadable", {{"topple-store", kGarbage}}, -1, "topple-store.progress-1",
         "topple-store.progress-1"},
        {"topple-store over the size limit", {{"topple-store", Progress(1) + over}}, -1, "topple-store.progress-1",
         "topple-store.progress-1"},
        {"the pointer names a progress key",
         {{"topple-store", kGarbage}, {kPointer, "topple-store.progress-4"}, {"topple-store.progress-4", Progress(4)}},
         4, "topple-store.progress-4", "topple-store.progress-4"},
        {"the pointer names topple-store", {{"topple-store", Progress(1)}, {kPointer, "topple-store"}}, 1,
         "topple-store", "topple-store"},
        {"the pointer names a key that holds nothing",
         {{"topple-store", Progress(1)}, {kPointer, "topple-store.progress-2"}}, 1, "topple-store", ""},
        {"the key in use goes unreadable too",
         {{"topple-store", kGarbage}, {kPointer, "topple-store.progress-1"}, {"topple-store.progress-1", kGarbage}}, -1,
         "topple-store.progress-2", "topple-store.progress-2"},
        {"a fresh key is never one that holds anything",
         {{"topple-store", kGarbage},
          {"topple-store.progress-1", "a value of someone's"},
          {"topple-store.progress-2", Progress(2)},
          {"topple-store.unreadable", "an earlier copy"}},
         -1, "topple-store.progress-3", "topple-store.progress-3"},
        {"a pointer over its length limit", {{"topple-store", Progress(1)}, {kPointer, std::string(4096, 'x')}}, 1,
         "topple-store", ""},
    };
    // A pointer naming a key of another pattern is not followed, whatever that key holds.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (const char* name : {"COIN", "other-game", "", "topple-store.in-use", "topple-store.unreadable",
                             "topple-store.unreadable-1", "topple-store.progress-", "topple-store.progress-0",
                             "topple-store.progress-01", "topple-store.progress-1x", "topple-store.progress--1",
                             "topple-store.progress-1234567890", "topple-store.progress-1\n", " topple-store"}) {
        Case c{"another pattern", {{"topple-store", Progress(1)}, {kPointer, name}}, 1, "topple-store", ""};
        if (*name && name != kPointer) c.stored[name] = Progress(9);
        all.push_back(c);
    }

    for (const Case& c : all) {
        SCOPED_TRACE(std::string(c.what) + " (pointer \"" + (c.stored.count(kPointer) ? c.stored.at(kPointer) : "") +
                     "\")");
        Browser b;
        b.values = c.stored;
        {
            Start s(b);
            EXPECT_EQ(s.Coins(), c.loads);
            EXPECT_EQ(s.backend.keyInUse(), c.savesTo);
            EXPECT_EQ(c.loads < 0 && !c.stored.empty(), s.warning.find("was unreadable") != std::string::npos)
                << s.warning;
            ASSERT_TRUE(s.Save(100));
        }
        // What was stored is all still there but the saved key and the pointer.
        std::map<std::string, std::string> expected = c.stored;
        expected.erase(kPointer);
        if (!c.pointer.empty()) expected[kPointer] = c.pointer;
        expected[c.savesTo] = Progress(100);
        EXPECT_EQ(b.values, expected);
        EXPECT_EQ(Start(b).Coins(), 100) << "the next start";
    }
}

TEST(WebStore, ASaveTheBrowserRefusesKeepsTheLastGoodOne) {
    struct Case {
        const char* what;
        void (*refuse)(Browser&);
        int nextStartLoads;
    };
    const Case cases[] = {
        // Not even the small save fits beside the unreadable progress.
        {"the fresh key", [](Browser& b) { b.room = b.Used(); }, -1},
        // The save is kept but the next start would not find it.
        {"the pointer", [](Browser& b) { b.refused.insert(kPointer); }, -1},
        // Once the pointer has moved, a save that does not fit.
        {"a later save", [](Browser& b) {
             Start(b).Save(100);
             b.room = b.Used();
         }, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Browser b;
        b.values = {{"topple-store", kGarbage}, {"topple-store.unreadable", "an earlier copy"}};
        c.refuse(b);
        const auto before = b.values;
        for (int attempt = 0; attempt < 2; ++attempt) EXPECT_FALSE(Start(b).Save(200, std::string(1000, 'p')));
        EXPECT_EQ(b.values, before) << "a refused save leaves nothing behind";
        EXPECT_EQ(Start(b).Coins(), c.nextStartLoads);
    }
}

TEST(WebStore, ABrowserThatRefusesStorageSavesNothing) {
    LocalStorageStoreBackend backend(BrowserLocalStorage());
    StoreMap values{{"COIN", 5}};
    std::string warning, error;
    backend.Load(values, warning);
    EXPECT_TRUE(values.empty());
    EXPECT_NE(warning.find("refuses storage"), std::string::npos) << warning;
    EXPECT_FALSE(backend.Save({{"COIN", 5}}, error));
    EXPECT_NE(error.find("not kept"), std::string::npos) << error;
}

}  // namespace
}  // namespace topple
