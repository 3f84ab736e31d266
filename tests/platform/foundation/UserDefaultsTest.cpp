// User defaults: values survive a new instance on the same file; a bad file reads as empty.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/FileConditions.h"
#include "tests/support/TestSupport.h"

using plat::UserDefaults;

namespace {

std::string fileIn(const std::string& dir) {
    return dir + "/UserDefaults.json";
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(UserDefaults, ValuesSurviveARestart) {
    const std::string path = fileIn(testing_support::makeTempDir());
    {
        UserDefaults d(path);
        EXPECT_FALSE(d.boolForKey("UserDefaultKey_IsNotFirstSetup"));
        EXPECT_FALSE(d.hasKey("UserDefaultKey_IsNotFirstSetup"));
        d.setBool("UserDefaultKey_IsNotFirstSetup", true);
        d.setString("s", "文本");
        d.setDouble("x", 2.5);
        d.setInteger("n", 42);
        EXPECT_TRUE(d.synchronize());
    }
    UserDefaults again(path);
    EXPECT_TRUE(again.boolForKey("UserDefaultKey_IsNotFirstSetup"));
    EXPECT_EQ(again.stringForKey("s"), "文本");
    EXPECT_EQ(again.doubleForKey("x"), 2.5);
    EXPECT_EQ(again.integerForKey("n"), 42);
    EXPECT_FALSE(again.stringForKey("missing"));
    again.removeObjectForKey("s");
    UserDefaults third(path);
    EXPECT_FALSE(third.hasKey("s"));
}

// Every set is written (in the background); a synchronize after it has nothing left to write,
// so the first launch's flag costs one write, not two. A synchronize of values the file does not
// hold yet (a file never written) still writes them.
TEST(UserDefaults, SynchronizeWritesOnlyWhatTheFileDoesNotHold) {
    const std::string path = fileIn(testing_support::makeTempDir());
    UserDefaults d(path);
    EXPECT_TRUE(d.synchronize());
    ASSERT_TRUE(std::filesystem::exists(path));
    d.setBool("UserDefaultKey_IsNotFirstSetup", true);
    // A new instance reads what the set handed over, so the set's write has landed by now.
    ASSERT_TRUE(UserDefaults(path).boolForKey("UserDefaultKey_IsNotFirstSetup"));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_TRUE(d.synchronize());
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Every write replaces the file by a rename, so the same inode means no write.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_TRUE(UserDefaults(path).boolForKey("UserDefaultKey_IsNotFirstSetup"));
}

TEST(UserDefaults, CorruptOrWrongShapedFileReadsAsEmptyAndIsKeptAside) {
    for (const std::string text : {"{not json", "[1,2,3]", "\"text\"", "", "\xff\xfe\x00"}) {
        SCOPED_TRACE(text);
        const std::string dir = testing_support::makeTempDir();
        const std::string path = fileIn(dir);
        writeFile(path, text);
        UserDefaults d(path);
        EXPECT_FALSE(d.boolForKey("k"));
        EXPECT_FALSE(d.stringForKey("k"));
        EXPECT_TRUE(d.fileWasUnreadable());
        d.setBool("k", true);  // and it can be written again
        UserDefaults again(path);
        EXPECT_TRUE(again.boolForKey("k"));
        EXPECT_FALSE(again.fileWasUnreadable());

        // What the unreadable file held is still there under another name (an empty file held
        // nothing).
        std::vector<std::string> kept;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            if (e.path() != path) kept.push_back(e.path());
        }
        if (text.empty()) {
            EXPECT_TRUE(kept.empty());
        } else {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_NE(kept[0].find("UserDefaults.json.unreadable-"), std::string::npos);
            std::ifstream in(kept[0], std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
        }
    }
    UserDefaults none(fileIn(testing_support::makeTempDir()));
    EXPECT_FALSE(none.fileWasUnreadable());  // no file at all is not an unreadable one
}

// On a full disk a write fails and says so; the file keeps what it held (never an empty file
// that would read as a first launch).
TEST(UserDefaults, FullDiskKeepsTheWrittenValues) {
    const std::string path = fileIn(testing_support::makeTempDir());
    {
        UserDefaults d(path);
        d.setBool("UserDefaultKey_IsNotFirstSetup", true);
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults d(path);
    bool synced = true;
    {
        testing_support::FullDisk full;
        d.setString("note", std::string(4096, 'x'));
        synced = d.synchronize();
    }
    EXPECT_FALSE(synced);
    EXPECT_EQ(d.stringForKey("note"), std::string(4096, 'x'));  // still in memory
    UserDefaults next(path);
    EXPECT_TRUE(next.boolForKey("UserDefaultKey_IsNotFirstSetup"));
    EXPECT_FALSE(next.fileWasUnreadable());
    EXPECT_FALSE(next.hasKey("note"));
    EXPECT_TRUE(d.synchronize());  // room again: the pending value is written
    next.reload();
    EXPECT_EQ(next.stringForKey("note"), std::string(4096, 'x'));
}

TEST(UserDefaults, UnwritableFolderFailsSynchronizeWithoutCrashing) {
    UserDefaults d("/proc/tarvio-no-such-place/UserDefaults.json");
    d.setBool("k", true);
    EXPECT_TRUE(d.boolForKey("k"));  // kept in memory
    EXPECT_FALSE(d.synchronize());
}

TEST(UserDefaults, ConcurrentWritersKeepEveryKey) {
    const std::string path = fileIn(testing_support::makeTempDir());
    UserDefaults d(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&d, t] {
            for (int i = 0; i < 25; ++i) d.setInteger("k" + std::to_string(t * 100 + i), i);
        });
    }
    for (auto& th : threads) th.join();
    UserDefaults again(path);
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(again.integerForKey("k" + std::to_string(t * 100 + i)), i);
        }
    }
}

TEST(UserDefaults, StandardDefaultsLiveInTheAppDataFolder) {
    auto& d = UserDefaults::standardUserDefaults();
    EXPECT_EQ(d.path(), plat::Settings::shared().appDataDir() + "/UserDefaults.json");
}

// A set does not wait for the disk, yet whatever opens the file next in this process reads the
// value: a new instance, a reload, or this one.
TEST(UserDefaults, ASetIsReadAtOnceByANewInstance) {
    const std::string path = fileIn(testing_support::makeTempDir());
    UserDefaults d(path);
    UserDefaults reloaded(path);
    EXPECT_FALSE(reloaded.hasKey("UserDefaultKey_IsNotFirstSetup"));
    for (int i = 0; i < 20; ++i) {
        d.setInteger("n", i);
        d.setBool("UserDefaultKey_IsNotFirstSetup", i % 2 == 0);
        EXPECT_EQ(d.integerForKey("n"), i);
        UserDefaults next(path);
        EXPECT_EQ(next.integerForKey("n"), i);
        EXPECT_EQ(next.boolForKey("UserDefaultKey_IsNotFirstSetup"), i % 2 == 0);
        reloaded.reload();
        EXPECT_EQ(reloaded.integerForKey("n"), i);
    }
    // The file itself, read once the instance that set it is gone.
    {
        UserDefaults last(path);
        last.setString("s", "文本");
    }
    EXPECT_NE(testing_support::readFile(path).find("文本"), std::string::npos);
}

// A write the folder refuses fails in the background: it is logged, the value stays in memory
// (the one instance that set it answers it), and synchronize says the file does not hold it.
TEST(UserDefaults, WriteThatTheFolderRefusesIsLoggedAndTheValueKept) {
    const std::string dir = testing_support::makeTempDir();
    writeFile(dir + "/a-file", "not a folder");
    struct Line {
        std::mutex mutex;
        std::vector<std::string> errors;
    };
    auto lines = std::make_shared<Line>();
    plat::log::setSink([lines](plat::log::Level level, const std::string& line) {
        if (level != plat::log::Level::Error) return;
        std::lock_guard<std::mutex> lock(lines->mutex);
        lines->errors.push_back(line);
    });
    const std::string path = dir + "/a-file/UserDefaults.json";
    {
        UserDefaults d(path);
        d.setBool("UserDefaultKey_IsNotFirstSetup", true);
        EXPECT_TRUE(d.boolForKey("UserDefaultKey_IsNotFirstSetup"));
        EXPECT_FALSE(d.synchronize());
        EXPECT_TRUE(d.boolForKey("UserDefaultKey_IsNotFirstSetup"));
    }
    plat::log::setSink({});
    std::lock_guard<std::mutex> lock(lines->mutex);
    ASSERT_FALSE(lines->errors.empty());
    EXPECT_NE(lines->errors.front().find("UserDefaults: "), std::string::npos);
    EXPECT_NE(lines->errors.front().find(dir + "/a-file"), std::string::npos)
        << lines->errors.front();
    EXPECT_EQ(testing_support::readFile(dir + "/a-file"), "not a folder");
}
