// The app data folder is the user's alone: made 0700, and an older install's 0755 folder with
// 0644 files is made private the first time a launch uses it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

void touch(const fs::path& path, mode_t mode) {
    std::ofstream(path) << "x";
    ::chmod(path.c_str(), mode);
}

class DataFolderTest : public ::testing::Test {
  protected:
    void TearDown() override { plat::Settings::shared().setAppDataDir(saved_); }
    std::string saved_ = plat::Settings::shared().appDataDir();
};

}  // namespace

TEST_F(DataFolderTest, NewFolderIsPrivate) {
    const fs::path dir = fs::path(testing_support::makeTempDir("data")) / "home" / "tarvio";
    plat::Settings::shared().setAppDataDir(dir);
    EXPECT_EQ(plat::Settings::shared().appDataDir(), dir.string());
    EXPECT_EQ(modeOf(dir), 0700u);
}

TEST_F(DataFolderTest, OlderInstallIsMadePrivateOnFirstUse) {
    const fs::path root = testing_support::makeTempDir("data");
    const fs::path dir = root / "tarvio";
    fs::create_directories(dir / "Downloads");
    ::chmod(dir.c_str(), 0755);
    ::chmod((dir / "Downloads").c_str(), 0755);
    for (const char* name : {"MyDatabase.sqlite", "MyDatabase.sqlite-wal", "UserDefaults.json",
                             "AnalyticsEvents.jsonl", "LocalNotifications.json"}) {
        touch(dir / name, 0644);
    }
    touch(dir / "Downloads" / "picture.jpg", 0664);
    touch(dir / "readonly-note", 0444);
    // A link to a file outside the folder: the file is not the app's to change.
    touch(root / "outside", 0644);
    fs::create_symlink(root / "outside", dir / "link");

    plat::Settings::shared().setAppDataDir(dir);
    plat::Settings::shared().appDataDir();

    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(dir / "Downloads"), 0700u);
    for (const char* name :
         {"MyDatabase.sqlite", "MyDatabase.sqlite-wal", "UserDefaults.json",
          "AnalyticsEvents.jsonl", "LocalNotifications.json", "Downloads/picture.jpg"}) {
        EXPECT_EQ(modeOf(dir / name), 0600u) << name;
    }
    EXPECT_EQ(modeOf(dir / "readonly-note"), 0400u);  // only taken away, never added
    EXPECT_EQ(modeOf(root / "outside"), 0644u);
}
