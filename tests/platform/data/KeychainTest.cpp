// The keychain stand-in: items by generic attribute, a private file, failing writes on demand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/BackgroundWrites.h"
#include "platform/core/Log.h"
#include "platform/data/Keychain.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

using plat::Keychain;
using plat::KeychainItem;
using plat::KeychainStatus;

namespace {

std::string freshPath() {
    return testing_support::makeTempDir("keychain") + "/sub/keychain.json";
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

}  // namespace

TEST(Keychain, AddFindUpdateRemove) {
    const std::string path = freshPath();
    Keychain kc(path);
    EXPECT_FALSE(kc.findGenericPassword("TarvioApp"));
    EXPECT_EQ(kc.add({"TarvioApp", "ID1", "", "", ""}), KeychainStatus::Success);
    EXPECT_EQ(kc.add({"TarvioApp", "ID2", "", "", ""}), KeychainStatus::DuplicateItem);
    EXPECT_EQ(kc.add({"Other", "X", "", "", ""}), KeychainStatus::Success);
    EXPECT_EQ(kc.findGenericPassword("TarvioApp")->account, "ID1");
    EXPECT_EQ(kc.update({"TarvioApp", "ID3", "s", "l", "d"}), KeychainStatus::Success);
    EXPECT_EQ(kc.update({"Missing", "", "", "", ""}), KeychainStatus::ItemNotFound);
    // Another keychain object on the same file (another process) sees the same items.
    Keychain other(path);
    const auto item = other.findGenericPassword("TarvioApp");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->account, "ID3");
    EXPECT_EQ(item->service, "s");
    EXPECT_EQ(item->data, "d");
    EXPECT_EQ(other.remove("TarvioApp"), KeychainStatus::Success);
    EXPECT_EQ(other.remove("TarvioApp"), KeychainStatus::ItemNotFound);
    EXPECT_FALSE(kc.findGenericPassword("TarvioApp"));
    EXPECT_EQ(kc.findGenericPassword("Other")->account, "X");
}

TEST(Keychain, FileIsPrivate) {
    const std::string path = freshPath();
    Keychain kc(path);
    ASSERT_EQ(kc.add({"TarvioApp", "ID", "", "", ""}), KeychainStatus::Success);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path.substr(0, path.rfind('/'))), 0700u);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(kc.update({"TarvioApp", "ID2", "", "", ""}), KeychainStatus::Success);
    EXPECT_EQ(modeOf(path), 0600u);  // a rewrite makes it private again
}

TEST(Keychain, ResetAndFailingWrites) {
    Keychain kc(freshPath());
    ASSERT_EQ(kc.add({"TarvioApp", "ID", "", "", ""}), KeychainStatus::Success);
    kc.setWritesFail(true);
    EXPECT_EQ(kc.add({"New", "x", "", "", ""}), KeychainStatus::WriteFailed);
    EXPECT_EQ(kc.update({"TarvioApp", "changed", "", "", ""}), KeychainStatus::WriteFailed);
    EXPECT_EQ(kc.remove("TarvioApp"), KeychainStatus::WriteFailed);
    EXPECT_EQ(kc.findGenericPassword("TarvioApp")->account, "ID");
    kc.setWritesFail(false);
    kc.reset();
    EXPECT_FALSE(kc.findGenericPassword("TarvioApp"));
}

TEST(Keychain, UnreadableFileReadsAsEmptyAndIsRepaired) {
    for (const std::string text :
         {"garbage", "[]", "{\"items\":5}", "{\"items\":[1,\"x\",null]}"}) {
        const std::string path = freshPath();
        Keychain kc(path);
        ASSERT_EQ(kc.add({"Seed", "", "", "", ""}), KeychainStatus::Success);
        std::ofstream(path, std::ios::trunc) << text;
        EXPECT_FALSE(kc.findGenericPassword("TarvioApp")) << text;
        EXPECT_EQ(kc.add({"TarvioApp", "ID", "", "", ""}), KeychainStatus::Success) << text;
        EXPECT_EQ(kc.findGenericPassword("TarvioApp")->account, "ID") << text;
    }
}

TEST(Keychain, WriteIntoAnImpossiblePlaceFails) {
    Keychain kc("/proc/tarvio-no-such-place/keychain.json");
    EXPECT_EQ(kc.add({"TarvioApp", "ID", "", "", ""}), KeychainStatus::WriteFailed);
    EXPECT_FALSE(kc.findGenericPassword("TarvioApp"));
}

TEST(Keychain, SharedKeychainFollowsTheSettingsPath) {
    const std::string path = freshPath();
    const std::string before = plat::Settings::shared().keychainPath();
    plat::Settings::shared().setKeychainPath(path);
    EXPECT_EQ(Keychain::shared().path(), path);
    ASSERT_EQ(Keychain::shared().add({"TarvioApp", "ID", "", "", ""}), KeychainStatus::Success);
    EXPECT_EQ(Keychain(path).findGenericPassword("TarvioApp")->account, "ID");
    plat::Settings::shared().setKeychainPath(before);
    EXPECT_NE(Keychain::shared().path(), path);
}

namespace {

// Points XDG_DATA_HOME somewhere of the test's own for as long as it lives.
class DataHome {
  public:
    explicit DataHome(const std::string& dir) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ~DataHome() {
        if (old_)
            setenv("XDG_DATA_HOME", old_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

  private:
    std::optional<std::string> old_;
};

// A keychain file as an older build left it: folder and file readable to everyone.
void writeOpenKeychain(const std::string& folder, const std::string& file) {
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    std::ofstream(file, std::ios::trunc)
        << R"({"items":[{"class":"genp","generic":"TarvioApp","account":"OLD-ID"}]})";
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
}

}  // namespace

// The app's own keychain folder and its file, left 0755 and 0644 by an older build, are private
// from the first use on, and the identifier in them is kept.
TEST(Keychain, OwnFolderAndFileLeftOpenAreMadePrivateAtFirstUse) {
    DataHome home(testing_support::makeTempDir("data-home"));
    const std::string folder = plat::Settings::ownKeychainFolder();
    const std::string file = folder + "/keychain.json";
    writeOpenKeychain(folder, file);
    Keychain kc(file);
    const auto item = kc.findGenericPassword("TarvioApp");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->account, "OLD-ID");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
}

// A folder that the keychain path names elsewhere may be the user's, for other things: its
// mode and the user's files in it stay as they were, through reads and writes. Only the
// keychain file itself is made private.
TEST(Keychain, FolderNamedElsewhereKeepsItsModes) {
    struct Case {
        const char* what;
        unsigned folderMode;
    } cases[] = {{"a shared folder", 0755}, {"a temporary folder", 01777}};
    for (const auto& c : cases) {
        const std::string folder = testing_support::makeTempDir("users-folder");
        const std::string file = folder + "/id.json";
        writeOpenKeychain(folder, file);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const std::string theirs = folder + "/notes.txt";
        std::ofstream(theirs) << "the user's";
        ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);

        Keychain kc(file);
        EXPECT_EQ(kc.findGenericPassword("TarvioApp")->account, "OLD-ID") << c.what;
        EXPECT_EQ(modeOf(file), 0600u) << c.what;
        EXPECT_EQ(kc.update({"TarvioApp", "NEW-ID", "", "", ""}), KeychainStatus::Success);
        EXPECT_EQ(kc.add({"Other", "X", "", "", ""}), KeychainStatus::Success);
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.folderMode) << c.what;
        EXPECT_EQ(modeOf(theirs), 0644u) << c.what;
        EXPECT_EQ(modeOf(file), 0600u) << c.what;
    }
}

// A file the keychain path names that is not a keychain file (a user's file) is never changed.
TEST(Keychain, FileThatIsNoKeychainKeepsItsMode) {
    const std::string folder = testing_support::makeTempDir("users-file");
    const std::string file = folder + "/letter.txt";
    std::ofstream(file) << "Dear ...";
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    Keychain kc(file);
    EXPECT_FALSE(kc.findGenericPassword("TarvioApp"));
    EXPECT_EQ(modeOf(file), 0644u);
    EXPECT_EQ(testing_support::readFile(file), "Dear ...");
}

// A file the keychain path names that the app did not write (a user's notes, another program's
// settings) is never overwritten, whatever the call; it is said once on standard error. A
// missing or empty file is the keychain's to fill.
TEST(Keychain, FileTheAppDidNotWriteIsNeverOverwritten) {
    std::vector<std::string> lines;
    std::mutex linesMutex;
    plat::log::setSink([&](plat::log::Level, const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(line);
    });
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {{"notes.txt", "Buy aspirin\n"},
                 {"settings.json", "{\"theme\":\"dark\"}"},
                 {"list.json", "[]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = testing_support::makeTempDir("not-a-keychain") + "/" + c.name;
        std::ofstream(file) << c.text;
        Keychain kc(file);
        EXPECT_FALSE(kc.findGenericPassword("TarvioApp"));
        EXPECT_EQ(kc.add({"TarvioApp", "ID", "", "", ""}), KeychainStatus::WriteFailed);
        EXPECT_EQ(kc.add({"TarvioApp", "ID", "", "", ""}, plat::KeychainWrite::Background),
                  KeychainStatus::WriteFailed);
        EXPECT_EQ(kc.remove("TarvioApp"), KeychainStatus::ItemNotFound);
        plat::file::flushPendingWrites();
        EXPECT_EQ(testing_support::readFile(file), c.text);
        std::lock_guard<std::mutex> lock(linesMutex);
        const auto said = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(file + " is not a keychain file the app wrote") != std::string::npos;
        });
        EXPECT_EQ(said, 1);
    }
    plat::log::setSink({});

    const std::string empty = testing_support::makeTempDir("empty-keychain") + "/keychain.json";
    std::ofstream(empty).flush();
    Keychain kc(empty);
    EXPECT_EQ(kc.add({"TarvioApp", "ID", "", "", ""}), KeychainStatus::Success);
    EXPECT_EQ(kc.findGenericPassword("TarvioApp")->account, "ID");
}

// A write handed to the background answers at once; every read of the file, by this object or
// another, sees it. One that fails later is logged and leaves the item missing, so the next
// reader finds nothing rather than a value the file never held.
TEST(Keychain, BackgroundWritesAreReadAtOnceAndTheirFailuresLogged) {
    const std::string path = freshPath();
    Keychain kc(path);
    ASSERT_EQ(kc.add({"TarvioApp", "ID1", "", "", ""}, plat::KeychainWrite::Background),
              KeychainStatus::Success);
    EXPECT_EQ(Keychain(path).findGenericPassword("TarvioApp")->account, "ID1");
    ASSERT_EQ(kc.update({"TarvioApp", "ID2", "", "", ""}, plat::KeychainWrite::Background),
              KeychainStatus::Success);
    EXPECT_EQ(kc.findGenericPassword("TarvioApp")->account, "ID2");
    EXPECT_EQ(modeOf(path), 0600u);

    std::vector<std::string> errors;
    std::mutex mutex;
    plat::log::setSink([&](plat::log::Level level, const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        if (level == plat::log::Level::Error) errors.push_back(line);
    });
    Keychain nowhere("/proc/tarvio-no-such-place/keychain.json");
    EXPECT_EQ(nowhere.add({"TarvioApp", "ID", "", "", ""}, plat::KeychainWrite::Background),
              KeychainStatus::Success);
    EXPECT_FALSE(nowhere.findGenericPassword("TarvioApp"));
    plat::log::setSink({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Keychain: "), std::string::npos) << errors[0];
}
