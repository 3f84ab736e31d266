// The device identifier in the keychain, and the user agent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/data/Keychain.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"
#include "util/TLHelper.h"
#include "util/UUIDText.h"

namespace {

bool looksLikeDeviceId(const std::string& s) {
    // Thirty-two uppercase hex digits with no dashes, the form uuid_text::uuid() produces.
    return s.size() == 32 && s.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

class TLHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Writes are allowed again before the reset, since a case that left them failing could
        // otherwise stop the reset from taking effect.
        plat::Keychain::shared().setWritesFail(false);
        plat::Keychain::shared().reset();
    }
    void TearDown() override {
        plat::Keychain::shared().setWritesFail(false);
        plat::log::setSink({});
        plat::Settings::shared().clearOverrides();
    }
};

}  // namespace

TEST(UUIDText, IsVersion4WithoutDashes) {
    const std::string a = uuid_text::uuid();
    EXPECT_TRUE(looksLikeDeviceId(a)) << a;
    EXPECT_EQ(a[12], '4');                                          // version
    EXPECT_NE(std::string("89AB").find(a[16]), std::string::npos);  // variant
    EXPECT_NE(a, uuid_text::uuid());
}

TEST_F(TLHelperTest, IdentifierIsStableAcrossCallsAndRestarts) {
    TLHelper helper;
    const std::string first = helper.getDeviceId();
    EXPECT_TRUE(looksLikeDeviceId(first)) << first;
    EXPECT_EQ(helper.getDeviceId(), first);
    // A restarted process: a new helper and a new keychain object on the same file.
    TLHelper restarted;
    EXPECT_EQ(restarted.getDeviceId(), first);
    // A separate keychain object on the same path sees the identifier as the account of the
    // "TarvioApp" item, which shows it is stored in the file itself.
    plat::Keychain sameFile(plat::Settings::shared().keychainPath());
    auto item = sameFile.findGenericPassword("TarvioApp");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->account, first);
    EXPECT_EQ(TLHelper::sharedTLHelper().getDeviceId(), first);
}

// Runs in a second process started by the test below: reads the identifier from the keychain
// file it is pointed at and writes it to a file.
TEST(TLHelperChild, WriteDeviceId) {
    const char* keychain = std::getenv("TARVIO_RESTART_KEYCHAIN");
    const char* out = std::getenv("TARVIO_RESTART_OUT");
    // Skipped in a normal run; the environment variables are only set by the parent case below.
    if (!keychain || !out) GTEST_SKIP() << "only run by IdentifierSurvivesARealRestart";
    plat::Settings::shared().setKeychainPath(keychain);
    std::ofstream(out) << TLHelper::sharedTLHelper().getDeviceId();
}

TEST_F(TLHelperTest, IdentifierSurvivesARealRestart) {
    const std::string first = TLHelper().getDeviceId();
    const std::string out = testing_support::makeTempDir("restart") + "/id.txt";
    // /proc/self/exe names this test binary, and the filter runs only the child case in a new
    // process.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Paths are wrapped in single quotes for the shell, the child's output is discarded, and only
    // its exit status and the file it writes are checked.
    const std::string command = "TARVIO_RESTART_KEYCHAIN='" +
                                plat::Settings::shared().keychainPath() + "' TARVIO_RESTART_OUT='" +
                                out + "' '" + self +
                                "' --gtest_filter=TLHelperChild.WriteDeviceId >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::string second;
    in >> second;
    EXPECT_EQ(second, first);
    EXPECT_EQ(TLHelper().getDeviceId(), first);
}

TEST_F(TLHelperTest, EmptyAccountGetsANewIdentifier) {
    // A stored item with an empty account counts as having no identifier. The new identifier is
    // written into that same item, so its service "svc" is kept.
    plat::Keychain::shared().add({"TarvioApp", "", "svc", "", ""});
    TLHelper helper;
    const std::string id = helper.getDeviceId();
    EXPECT_TRUE(looksLikeDeviceId(id));
    auto item = plat::Keychain::shared().findGenericPassword("TarvioApp");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->account, id);
    EXPECT_EQ(item->service, "svc");  // the item was updated, not replaced by another
}

TEST_F(TLHelperTest, StoredIdentifierIsReturnedUnchanged) {
    plat::Keychain::shared().add({"TarvioApp", "stored-by-an-earlier-version", "", "", ""});
    // A stored value is returned even though it does not look like a generated identifier.
    EXPECT_EQ(TLHelper().getDeviceId(), "stored-by-an-earlier-version");
}

TEST_F(TLHelperTest, FailedWriteStillAnswersAndRetriesNextTime) {
    plat::Keychain::shared().setWritesFail(true);
    TLHelper helper;
    const std::string a = helper.getDeviceId();
    const std::string b = helper.getDeviceId();
    EXPECT_TRUE(looksLikeDeviceId(a));
    EXPECT_TRUE(looksLikeDeviceId(b));
    // With every write failing, each call makes a fresh identifier and stores nothing. Once writes
    // succeed, the next call stores its identifier and later calls return it.
    EXPECT_NE(a, b);
    EXPECT_FALSE(plat::Keychain::shared().findGenericPassword("TarvioApp"));
    plat::Keychain::shared().setWritesFail(false);
    const std::string c = helper.getDeviceId();
    EXPECT_EQ(helper.getDeviceId(), c);
}

TEST_F(TLHelperTest, LogNeverShowsTheIdentifier) {
    std::vector<std::string> lines;
    plat::log::setSink([&](plat::log::Level, const std::string& line) { lines.push_back(line); });
    const std::string id = TLHelper().getDeviceId();
    plat::log::setSink({});
    bool sawLine = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(id), std::string::npos) << line;
        // rfind with position 0 checks that the line starts with the prefix: the log line is
        // written, but the identifier is never in it.
        if (line.rfind("设备唯一号:", 0) == 0) sawLine = true;
    }
    EXPECT_TRUE(sawLine);
}

TEST_F(TLHelperTest, KeychainFileIsPrivateAndOutsideTheAppData) {
    TLHelper().getDeviceId();
    const std::string path = plat::Settings::shared().keychainPath();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the permission bits are compared: read and write for the owner and nothing for anyone
    // else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // weakly_canonical resolves symbolic links, so a link cannot hide that the file is inside the
    // app data directory.
    const auto data = std::filesystem::weakly_canonical(plat::Settings::shared().appDataDir());
    const auto kc = std::filesystem::weakly_canonical(path);
    // rfind at position 0 returning something other than 0 means the keychain path does not start
    // with the data directory.
    EXPECT_NE(kc.string().rfind(data.string(), 0), 0u) << kc << " is inside " << data;
}

TEST_F(TLHelperTest, UserAgentIsVersionAndAnalyticsKey) {
    TLHelper helper;
    const std::string version = plat::Bundle::main().infoValue("CFBundleShortVersionString");
    ASSERT_EQ(version, "1.0.0");
    // The user agent is the short version, one space, then "DEVICE_TOKEN:" and the analytics app
    // key, which a setting can replace.
    EXPECT_EQ(helper.customUserAgent(), "1.0.0 DEVICE_TOKEN:5f1a0c3e9b7d2a4c6e8f0a1b");
    const std::string ua = helper.customUserAgent();
    EXPECT_EQ(std::count(ua.begin(), ua.end(), ' '), 1);
    plat::Settings::shared().set(plat::setting::kAnalyticsAppKey, "00112233445566778899aabb");
    EXPECT_EQ(helper.customUserAgent(), "1.0.0 DEVICE_TOKEN:00112233445566778899aabb");
}

// The identifier is what the keychain holds at every call, also when another writer changes the
// file or it goes away between two calls.
TEST_F(TLHelperTest, IdentifierFollowsTheKeychainFileWhenItChanges) {
    TLHelper helper;
    const std::string first = helper.getDeviceId();
    EXPECT_EQ(helper.getDeviceId(), first);

    plat::Keychain other(plat::Settings::shared().keychainPath());
    ASSERT_EQ(other.update({"TarvioApp", "REPLACED-BY-ANOTHER-WRITER", "", "", ""}),
              plat::KeychainStatus::Success);
    // The helper keeps no copy: each call reads the file again, so another writer's value is
    // returned at once.
    EXPECT_EQ(helper.getDeviceId(), "REPLACED-BY-ANOTHER-WRITER");

    plat::Keychain::shared().reset();
    // Once the keychain is emptied, the next call makes a new identifier and writes it, and the
    // other object on the same file then reads it back.
    const std::string fresh = helper.getDeviceId();
    EXPECT_TRUE(looksLikeDeviceId(fresh)) << fresh;
    EXPECT_NE(fresh, first);
    EXPECT_EQ(helper.getDeviceId(), fresh);
    EXPECT_EQ(other.findGenericPassword("TarvioApp")->account, fresh);
}
