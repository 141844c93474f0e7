// The persistent store: values, defaults, the file format, and saves that
// survive a crash at any moment.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/store.h"

namespace topple {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/topple-store-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

std::string Slurp(const std::string& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Store, DefaultsTypesAndDeletion) {
    Store s(nullptr);
    EXPECT_EQ(s.GetInt("COIN", 2000), 2000);
    s.SetInt("COIN", 150);
    s.SetFloat("BESTSCORE", 1234.5f);
    s.SetString("LASTTIME", "12/23/2026 3:14:34 PM");
    EXPECT_EQ(s.GetInt("COIN", 2000), 150);
    EXPECT_FLOAT_EQ(s.GetFloat("BESTSCORE", 0), 1234.5f);
    EXPECT_EQ(s.GetString("LASTTIME", ""), "12/23/2026 3:14:34 PM");
    // A value of another type reads as the default.
    EXPECT_EQ(s.GetInt("BESTSCORE", -1), -1);
    s.DeleteKey("COIN");
    EXPECT_EQ(s.GetInt("COIN", 2000), 2000);
    s.DeleteAll();
    EXPECT_TRUE(s.values().empty());
}

TEST(Store, FileRoundTripKeepsTypes) {
    TempDir dir;
    const std::string path = dir.File("sub/dir/store.json");  // directories are made
    {
        Store s(std::make_unique<FileStoreBackend>(path));
        s.SetInt("UNLOCK3", 1);
        s.SetFloat("STAGESCORE", 0.1f);
        s.SetFloat("WHOLE", 2.f);
        s.SetString("NAME", "基本操作 \"quoted\"");
        ASSERT_TRUE(s.Save());
    }
    const std::string text = Slurp(path);
    EXPECT_NE(text.find("\"STAGESCORE\": 0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"WHOLE\": 2.0"), std::string::npos) << "floats keep a decimal point: " << text;
    Store again(std::make_unique<FileStoreBackend>(path));
    EXPECT_TRUE(again.loadWarning().empty());
    EXPECT_EQ(again.GetInt("UNLOCK3", 0), 1);
    EXPECT_FLOAT_EQ(again.GetFloat("STAGESCORE", 0), 0.1f);
    EXPECT_FLOAT_EQ(again.GetFloat("WHOLE", 0), 2.f);
    EXPECT_EQ(again.GetInt("WHOLE", -5), -5);
    EXPECT_EQ(again.GetString("NAME", ""), "基本操作 \"quoted\"");
}

TEST(Store, UnsavedWritesAreNotOnDisk) {
    TempDir dir;
    const std::string path = dir.File("store.json");
    {
        Store s(std::make_unique<FileStoreBackend>(path));
        s.SetInt("COIN", 1);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(Store, UnreadableFileIsMovedAsideNeverOverwritten) {
    struct Case {
        const char* what;
        const char* content;
    } cases[] = {
        {"garbage", "\x01\x02 not json"},
        {"truncated", "{\"topple-store\": 1, \"values\": {\"COIN\": 5"},
        {"wrong shape", "[1, 2, 3]"},
        {"wrong value type", "{\"topple-store\": 1, \"values\": {\"COIN\": [5]}}"},
        {"out of range", "{\"topple-store\": 1, \"values\": {\"COIN\": 99999999999}}"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("store.json");
        std::ofstream(path) << c.content;
        std::ofstream(path + ".unreadable") << "an earlier one";
        Store s(std::make_unique<FileStoreBackend>(path));
        EXPECT_TRUE(s.values().empty()) << c.what;
        EXPECT_NE(s.loadWarning().find("moved to"), std::string::npos) << c.what << ": " << s.loadWarning();
        EXPECT_EQ(Slurp(path + ".unreadable"), "an earlier one") << c.what;
        EXPECT_EQ(Slurp(path + ".unreadable-1"), c.content) << c.what;
        EXPECT_FALSE(fs::exists(path)) << c.what;
        s.SetInt("COIN", 3);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(Store(std::make_unique<FileStoreBackend>(path)).GetInt("COIN", 0), 3);
    }
}

TEST(Store, CrashDuringSavesLeavesOldOrNewContents) {
    TempDir dir;
    const std::string path = dir.File("store.json");
    {
        Store s(std::make_unique<FileStoreBackend>(path));
        s.SetInt("COIN", 0);
        for (int i = 0; i < 200; ++i) s.SetString("PAD" + std::to_string(i), std::string(100, 'x'));
        ASSERT_TRUE(s.Save());
    }
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Store s(std::make_unique<FileStoreBackend>(path));
            for (int i = 1;; ++i) {
                s.SetInt("COIN", i);
                s.Save();
            }
        }
        ::usleep(static_cast<useconds_t>(3000 + 2500 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        Store after(std::make_unique<FileStoreBackend>(path));
        EXPECT_TRUE(after.loadWarning().empty()) << "round " << round << ": " << after.loadWarning();
        EXPECT_GE(after.GetInt("COIN", -1), 0);
        EXPECT_EQ(after.GetString("PAD199", ""), std::string(100, 'x'));
    }
}

TEST(Store, SaveFailureIsReportedAndKeepsValues) {
    Store s(std::make_unique<FileStoreBackend>("/proc/no-such-place/store.json"));
    s.SetInt("COIN", 9);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(s.GetInt("COIN", 0), 9);
}

}  // namespace
}  // namespace topple
