// The persistent store: values, defaults, the file format, and saves that
// survive a crash at any moment.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/store.h"

namespace topple {
namespace {

namespace fs = std::filesystem;

// A scratch directory with a unique name, removed with all its contents on destruction. Tests
// declare it before their stores, so it is destroyed after them, and a loop that declares one
// inside its body starts every case from an empty directory.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/topple-store-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

// A file that can't be opened reads as an empty string, so comparing against non-empty text also
// proves that the file is there.
std::string Slurp(const std::string& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Not recursive: a subdirectory counts as one name. The set makes comparisons independent of the
// order in which the directory is read.
std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Pastes `values` in unchecked, so callers quote their own keys and can also build invalid stores:
// "\"COIN\": 5" gives {"topple-store": 1, "values": {"COIN": 5}}.
std::string StoreText(const std::string& values) { return "{\"topple-store\": 1, \"values\": {" + values + "}}"; }

// Stands in for the store's writes: counts them, and the failAt-th one (from
// 1) fails as a full disk does; with shortFirst the first write only takes
// half of what it is given.
struct WriteHook {
    // Static because the store calls a plain function that can't carry an object; two hooks alive
    // at once would share these. A failAt of 0 never fails, as calls is already 1 at the first
    // comparison.
    static inline int calls = 0, failAt = 0;
    static inline bool shortFirst = false;
    static ssize_t Write(int fd, const void* data, size_t size) {
        ++calls;
        if (calls == failAt) {
            errno = ENOSPC;
            return -1;
        }
        // A one-byte write is left whole, since half of it would be 0 bytes and no progress. With
        // 101 bytes the first call takes 50, leaving the caller to write the other 51.
        if (shortFirst && calls == 1 && size > 1) size /= 2;
        return ::write(fd, data, size);
    }
    explicit WriteHook(int failOn = 0, bool half = false) {
        calls = 0;
        failAt = failOn;
        shortFirst = half;
        storeWriteFunction = Write;
    }
    // Puts the real write back, so a save made after the hook's scope ends reaches the disk again.
    ~WriteHook() { storeWriteFunction = ::write; }
};

// A process id that no running process has: a child that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    // _exit leaves at once, without running the exit handlers or flushing the output buffers
    // copied from the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The wait above has reaped the child, so its id no longer names even a zombie, which would
    // still count as an existing process.
    return child;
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
        // The inner scope ends this store before the file is read back, so the second store can
        // know the values from the file alone.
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
    // The ".0" in the file is what keeps WHOLE a float after loading; read as an int it yields the
    // default, -5.
    EXPECT_EQ(again.GetInt("WHOLE", -5), -5);
    EXPECT_EQ(again.GetString("NAME", ""), "基本操作 \"quoted\"");
}

TEST(Store, UnsavedWritesAreNotOnDisk) {
    TempDir dir;
    const std::string path = dir.File("store.json");
    {
        // Destroyed without Save: the destructor must not write by itself.
        Store s(std::make_unique<FileStoreBackend>(path));
        s.SetInt("COIN", 1);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(Store, UnreadableFileIsMovedAsideNeverOverwritten) {
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"garbage", "\x01\x02 not json"},
        {"truncated", "{\"topple-store\": 1, \"values\": {\"COIN\": 5"},
        {"wrong shape", "[1, 2, 3]"},
        {"wrong value type", StoreText("\"COIN\": [5]")},
        {"out of range", StoreText("\"COIN\": 99999999999")},
        {"int above int32", StoreText("\"COIN\": 3000000000")},
        {"int below int32", StoreText("\"COIN\": -3000000000")},
        {"largest 64-bit unsigned", StoreText("\"COIN\": 18446744073709551615")},
        {"int beyond 64 bits", StoreText("\"COIN\": 100000000000000000000")},
        {"float beyond float range", StoreText("\"BESTSCORE\": 1e39")},
        {"negative float beyond float range", StoreText("\"BESTSCORE\": -3.5e38")},
        {"float beyond double range", StoreText("\"BESTSCORE\": 1e999")},
        {"over the size limit", StoreText("\"COIN\": 5") + std::string(kStoreSizeLimit, ' ')},
        {"a NUL after the document", StoreText("\"COIN\": 5") + std::string("\0 and more", 10)},
        {"a NUL in a string", StoreText("\"LASTTIME\": \"1/4" + std::string("\0", 1) + "2027\"")},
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

TEST(Store, ValuesAtTheEdgesOfTheirRangeLoad) {
    TempDir dir;
    const std::string path = dir.File("store.json");
    // The JSON is 132 bytes and the padding is the limit less 200, so the file ends 68 bytes under
    // the limit: large, but still to be accepted.
    std::ofstream(path) << StoreText("\"MAX\": 2147483647, \"MIN\": -2147483648, \"BIG\": 3.40282347e+38, "
                                     "\"LOW\": -3.40282347e+38, \"TINY\": 1e-50") +
                               std::string(kStoreSizeLimit - 200, ' ');
    Store s(std::make_unique<FileStoreBackend>(path));
    EXPECT_TRUE(s.loadWarning().empty()) << s.loadWarning();
    EXPECT_EQ(s.GetInt("MAX", 0), INT32_MAX);
    EXPECT_EQ(s.GetInt("MIN", 0), INT32_MIN);
    // As a double, 3.40282347e+38 lies slightly above FLT_MAX and becomes FLT_MAX when rounded to
    // float. A range check that compared the doubles directly would refuse it.
    EXPECT_EQ(s.GetFloat("BIG", 0), FLT_MAX);
    EXPECT_EQ(s.GetFloat("LOW", 0), -FLT_MAX);
    // 1e-50 is below the smallest float and rounds to 0. The default of 1 shows that the key was
    // found and not merely missing.
    EXPECT_EQ(s.GetFloat("TINY", 1), 0.f);
}

TEST(Store, AsideNamesHaveNoEnd) {
    TempDir dir;
    const std::string path = dir.File("store.json");
    std::ofstream(path + ".unreadable") << "copy 0";
    // Together with the unnumbered copy these take every name up to "-999", so the next free one
    // is "-1000".
    for (int n = 1; n < 1000; ++n) std::ofstream(path + ".unreadable-" + std::to_string(n)) << "copy " << n;
    std::ofstream(path) << "the newest garbage";
    Store s(std::make_unique<FileStoreBackend>(path));
    EXPECT_EQ(Slurp(path + ".unreadable-999"), "copy 999");
    EXPECT_EQ(Slurp(path + ".unreadable-1000"), "the newest garbage");
    EXPECT_FALSE(fs::exists(path));
}

// What is not a regular file, or cannot be reached, stays exactly as it
// is: the game plays on in memory and never tries to save over it.
void ExpectLeftAlone(const TempDir& dir, const std::string& path, const std::string& what) {
    // lstat looks at the entry itself; stat would follow the link that points to itself and fail.
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0) << what;
    const auto names = Listing(dir.path);
    // Made with no failing call, so it only counts. It precedes the store so that writes during
    // loading would be counted too.
    WriteHook counter;
    Store s(std::make_unique<FileStoreBackend>(path));
    EXPECT_TRUE(s.values().empty()) << what;
    EXPECT_NE(s.loadWarning().find(what), std::string::npos) << s.loadWarning();
    s.SetInt("COIN", 1);
    EXPECT_FALSE(s.Save()) << what;
    EXPECT_FALSE(s.Save()) << what << ": a second save is refused too";
    EXPECT_NE(s.saveError().find(what), std::string::npos) << s.saveError();
    EXPECT_EQ(WriteHook::calls, 0) << what << ": no save is attempted";
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0) << what;
    // An equal inode shows that the entry was not swapped for a new one by a rename; the mode
    // below covers both the file type and the permissions.
    EXPECT_EQ(after.st_ino, before.st_ino) << what;
    EXPECT_EQ(after.st_mode, before.st_mode) << what;
    EXPECT_EQ(Listing(dir.path), names) << what;
}

TEST(Store, WhatIsNotARegularFileIsLeftAlone) {
    // `what` is also the text that the load warning and the save error must contain. For the link
    // to itself, that is the system's message for ELOOP.
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        {"a folder", [](const std::string& p) {
             fs::create_directory(p);
             std::ofstream(p + "/inside") << "kept";
         }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << std::strerror(errno); }},
        {"a socket", [](const std::string& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             // sun_path is a fixed array; strictly less leaves room for the terminating zero that
             // strcpy adds.
             ASSERT_LT(p.size(), sizeof addr.sun_path);
             std::strcpy(addr.sun_path, p.c_str());
             // Binding creates the socket's entry in the directory, and closing the descriptor
             // does not remove it.
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
             ::close(fd);
         }},
        {"Too many levels of symbolic links", [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("store.json");
        c.make(path);
        ExpectLeftAlone(dir, path, c.what);
    }
}

TEST(Store, ADeviceIsLeftAloneAndNeverRead) {
    TempDir dir;
    const std::string path = dir.File("store.json");
    // The same device as /dev/zero: endless bytes for whoever reads it.
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0)
        GTEST_SKIP() << "this machine refuses mknod (" << std::strerror(errno) << "); the device case was not run";
    ExpectLeftAlone(dir, path, "a character device");
}

TEST(Store, ASaveOverTheSizeLimitIsRefused) {
    TempDir dir;
    const std::string path = dir.File("store.json");
    std::ofstream(path) << StoreText("\"COIN\": 5");
    Store s(std::make_unique<FileStoreBackend>(path));
    // The string alone is as long as the limit, so the JSON around it takes the file over.
    s.SetString("LONG", std::string(kStoreSizeLimit, 'x'));
    EXPECT_FALSE(s.Save());
    EXPECT_NE(s.saveError().find("size limit"), std::string::npos) << s.saveError();
    EXPECT_EQ(Slurp(path), StoreText("\"COIN\": 5"));
    EXPECT_EQ(Listing(dir.path), std::set<std::string>{"store.json"});
}

TEST(Store, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    // In the second case call 1 takes half the data and call 2, the store's attempt to write the
    // rest, fails. This covers a failure after part of the temporary file is written.
    struct Case {
        const char* what;
        int failAt;
        bool shortFirst;
    } cases[] = {{"the first write fails", 1, false}, {"a short write, then the disk is full", 2, true}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("store.json");
        Store s(std::make_unique<FileStoreBackend>(path));
        s.SetInt("COIN", 1);
        ASSERT_TRUE(s.Save());
        const std::string saved = Slurp(path);
        s.SetInt("COIN", 2);
        {
            WriteHook full(c.failAt, c.shortFirst);
            EXPECT_FALSE(s.Save()) << c.what;
        }
        EXPECT_NE(s.saveError().find(std::strerror(ENOSPC)), std::string::npos) << c.what << ": " << s.saveError();
        EXPECT_EQ(Slurp(path), saved) << c.what;
        EXPECT_EQ(Listing(dir.path), std::set<std::string>{"store.json"}) << c.what << ": no temporary file is left";
        // A failed write must not block later saves, unlike the lasting refusal in
        // ExpectLeftAlone. The hook is gone by now, so the retry uses the real write.
        EXPECT_TRUE(s.Save()) << c.what << ": " << s.saveError();
        EXPECT_EQ(Store(std::make_unique<FileStoreBackend>(path)).GetInt("COIN", 0), 2) << c.what;
    }
}

TEST(Store, SaveErrorsNameTheRealReason) {
    TempDir dir;
    std::ofstream(dir.File("plain")) << "a file, not a folder";
    // The plain file stands once as the direct parent and once further up, where the missing
    // directory would have to be made. Loading gives no warning in either case; the save reports
    // the reason.
    for (const char* where : {"plain/store.json", "plain/deeper/store.json"}) {
        Store s(std::make_unique<FileStoreBackend>(dir.File(where)));
        EXPECT_TRUE(s.loadWarning().empty()) << where << ": " << s.loadWarning();
        EXPECT_FALSE(s.Save()) << where;
        EXPECT_NE(s.saveError().find(std::strerror(ENOTDIR)), std::string::npos) << where << ": " << s.saveError();
    }
}

// A store made read-only is read and left as it is: every save is refused,
// decided by the mode bits, so it holds for a game run as root too. One
// made read-only while the game plays is not replaced either.
TEST(Store, AReadOnlyStoreIsReadAndNeverReplaced) {
    for (bool fromStart : {true, false}) {
        SCOPED_TRACE(fromStart);
        TempDir dir;
        const std::string path = dir.File("store.json");
        std::ofstream(path) << StoreText("\"COIN\": 5");
        if (fromStart) fs::permissions(path, fs::perms(0444));
        Store s(std::make_unique<FileStoreBackend>(path));
        EXPECT_EQ(s.GetInt("COIN", 0), 5);
        EXPECT_EQ(s.loadWarning().find("read-only") != std::string::npos, fromStart) << s.loadWarning();
        if (!fromStart) fs::permissions(path, fs::perms(0444));
        s.SetInt("COIN", 6);
        EXPECT_FALSE(s.Save());
        EXPECT_NE(s.saveError().find("read-only"), std::string::npos) << s.saveError();
        EXPECT_EQ(Slurp(path), StoreText("\"COIN\": 5"));
        EXPECT_EQ(fs::status(path).permissions(), fs::perms(0444));
        EXPECT_EQ(Listing(dir.path), std::set<std::string>{"store.json"});
    }
}

// Every store that loads can be saved again: one written compactly just
// under the size limit, which indented would pass it, is saved compactly.
TEST(Store, AStoreThatLoadsCanBeSavedAgain) {
    TempDir dir;
    const std::string path = dir.File("store.json");
    std::string values;
    for (int i = 0; values.size() < kStoreSizeLimit - 40'000; ++i)
        values += (i ? "," : "") + ("\"K" + std::to_string(i) + "\":" + std::to_string(i));
    std::ofstream(path) << "{\"topple-store\":1,\"values\":{" << values << "}}";
    ASSERT_LE(fs::file_size(path), kStoreSizeLimit);
    Store s(std::make_unique<FileStoreBackend>(path));
    ASSERT_TRUE(s.loadWarning().empty()) << s.loadWarning();
    ASSERT_EQ(s.GetInt("K100", -1), 100);
    s.SetInt("COIN", 7);
    ASSERT_TRUE(s.Save()) << s.saveError();
    Store again(std::make_unique<FileStoreBackend>(path));
    EXPECT_TRUE(again.loadWarning().empty()) << again.loadWarning();
    EXPECT_EQ(again.values(), s.values());
    // A small store stays indented, for people to read.
    Store small(std::make_unique<FileStoreBackend>(dir.File("small.json")));
    small.SetInt("COIN", 7);
    ASSERT_TRUE(small.Save());
    EXPECT_NE(Slurp(dir.File("small.json")).find("\n  "), std::string::npos);
}

// The store's path is shown as every message shows outside text: control
// characters written as \xNN, never sent to the terminal.
TEST(Store, WarningsShowThePathEscaped) {
    TempDir dir;
    fs::create_directory(dir.path / "a\x1b[31mb");
    const std::string path = dir.File("a\x1b[31mb/store.json");
    std::ofstream(path) << "not a store";
    Store s(std::make_unique<FileStoreBackend>(path));
    EXPECT_EQ(s.loadWarning().find('\x1b'), std::string::npos) << s.loadWarning();
    EXPECT_NE(s.loadWarning().find("a\\x1b[31mb"), std::string::npos) << s.loadWarning();
}

// A save replaces the file a link points to, next to it, and the file
// keeps its permissions.
TEST(Store, ASaveKeepsLinksAndPermissions) {
    struct Case {
        const char* what;
        bool viaLink;
        fs::perms mode;
    } cases[] = {{"a file shared with the group", false, fs::perms(0640)},
                 {"a file anyone may read", false, fs::perms(0644)},
                 {"through a link", true, fs::perms(0640)}};
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directory(dir.path / "real");
        fs::create_directory(dir.path / "link");
        const std::string target = dir.File("real/store.json");
        const std::string path = c.viaLink ? dir.File("link/store.json") : target;
        std::ofstream(target) << StoreText("\"COIN\": 5");
        // Set explicitly because the mode of a newly created file depends on the umask.
        fs::permissions(target, c.mode);
        // A relative target is resolved from the link's own directory, not from the working
        // directory.
        if (c.viaLink) fs::create_symlink("../real/store.json", path);
        Store s(std::make_unique<FileStoreBackend>(path));
        EXPECT_EQ(s.GetInt("COIN", 0), 5) << c.what;
        s.SetInt("COIN", 6);
        ASSERT_TRUE(s.Save()) << c.what << ": " << s.saveError();
        EXPECT_EQ(fs::is_symlink(path), c.viaLink) << c.what;
        EXPECT_EQ(fs::status(target).permissions(), c.mode) << c.what;
        EXPECT_EQ(Store(std::make_unique<FileStoreBackend>(target)).GetInt("COIN", 0), 6) << c.what;
        EXPECT_EQ(Listing(dir.path / "real"), std::set<std::string>{"store.json"}) << c.what;
        EXPECT_EQ(Listing(dir.path / "link").size(), c.viaLink ? 1u : 0u) << c.what;
    }
}

// Two games on one store: each save goes through a temporary file of its
// own, so neither ever fails the other's; the last save wins.
TEST(Store, TwoGamesOnOneStoreNeverFailEachOthersSaves) {
    TempDir dir;
    const std::string path = dir.File("store.json");
    pid_t games[2];
    for (int g = 0; g < 2; ++g) {
        games[g] = ::fork();
        ASSERT_GE(games[g], 0);
        // The child opens its own store after the fork and leaves through _exit, so it never
        // returns to run the remaining tests.
        if (games[g] == 0) {
            Store s(std::make_unique<FileStoreBackend>(path));
            int failed = 0;
            for (int i = 0; i < 100; ++i) {
                s.SetInt("GAME", g);
                s.SetInt("COIN", i);
                if (!s.Save()) ++failed;
            }
            ::_exit(failed > 0 ? 1 : 0);
        }
    }
    for (pid_t game : games) {
        int status = 0;
        ::waitpid(game, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save of game " << game << " failed";
    }
    Store after(std::make_unique<FileStoreBackend>(path));
    EXPECT_TRUE(after.loadWarning().empty()) << after.loadWarning();
    // Whichever game saves last, its own last save holds 99. GAME is not checked, since either may
    // win.
    EXPECT_EQ(after.GetInt("COIN", -1), 99);
    EXPECT_EQ(Listing(dir.path), std::set<std::string>{"store.json"});
}

TEST(Store, StartRemovesOnlyTheTemporaryFilesOfEndedGames) {
    TempDir dir;
    const std::string ended = std::to_string(EndedProcess()), running = std::to_string(::getpid());
    // Names that must survive, each missing one condition for removal: an ended process, this
    // store's name, or a number after the process id.
    const std::set<std::string> kept = {
        "store.json.tmp-" + running + "-7",  // a game still saving
        "other.json.tmp-" + ended + "-0",    // another store's
        "store.json.tmp",                    // no process in its name
        "store.json.tmp-" + ended + "-x",
        "store.json.tmp-" + ended,
    };
    for (const std::string& name : kept) std::ofstream(dir.File(name)) << "x";
    std::ofstream(dir.File("store.json.tmp-" + ended + "-0")) << "x";
    std::ofstream(dir.File("store.json.tmp-" + ended + "-12")) << "x";
    Store s(std::make_unique<FileStoreBackend>(dir.File("store.json")));
    // store.json itself is absent, as nothing was saved; the "-0" and "-12" files of the ended
    // process are gone.
    EXPECT_EQ(Listing(dir.path), kept);
}

TEST(Store, CrashDuringSavesLeavesOldOrNewContents) {
    TempDir dir;
    const std::string path = dir.File("store.json");
    {
        Store s(std::make_unique<FileStoreBackend>(path));
        s.SetInt("COIN", 0);
        // Padding makes the file over 20,000 bytes, and PAD199 later serves as a check that the
        // contents are whole.
        for (int i = 0; i < 200; ++i) s.SetString("PAD" + std::to_string(i), std::string(100, 'x'));
        ASSERT_TRUE(s.Save());
    }
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Store s(std::make_unique<FileStoreBackend>(path));
            // No end condition: the child saves until SIGKILL, which it cannot catch, so it gets
            // no chance to clean up. The delay grows from 3 ms to 30.5 ms over the rounds to hit
            // different moments.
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
        // Every child counts from 1 again, and one killed before its first save leaves the
        // previous round's value, so no exact number can be expected. The default of -1 would
        // reveal a lost key.
        EXPECT_GE(after.GetInt("COIN", -1), 0);
        EXPECT_EQ(after.GetString("PAD199", ""), std::string(100, 'x'));
    }
}

TEST(Store, SaveFailureIsReportedAndKeepsValues) {
    // Directories can't be created under /proc even by root, so the save fails whoever runs the
    // test.
    Store s(std::make_unique<FileStoreBackend>("/proc/no-such-place/store.json"));
    s.SetInt("COIN", 9);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(s.GetInt("COIN", 0), 9);
}

}  // namespace
}  // namespace topple
