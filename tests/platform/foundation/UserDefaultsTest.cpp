// User defaults: values survive a new instance on the same file; a bad file reads as empty.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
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

TEST(UserDefaults, CorruptOrWrongShapedFileReadsAsEmpty) {
    for (const std::string text : {"{not json", "[1,2,3]", "\"text\"", "", "\xff\xfe\x00"}) {
        const std::string path = fileIn(testing_support::makeTempDir());
        writeFile(path, text);
        UserDefaults d(path);
        EXPECT_FALSE(d.boolForKey("k"));
        EXPECT_FALSE(d.stringForKey("k"));
        d.setBool("k", true);  // and it can be written again
        UserDefaults again(path);
        EXPECT_TRUE(again.boolForKey("k"));
    }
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
