// The keychain stand-in: items by generic attribute, a private file, failing writes on demand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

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
