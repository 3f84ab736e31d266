// The one file writer: whole files or nothing, private modes, failures said (full disk, a folder
// that cannot be written).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/FileWriter.h"
#include "tests/support/FileConditions.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
namespace file = plat::file;

namespace {

// Returns the permission bits together with the setuid, setgid and sticky bits (mask 07777), so a
// stray special bit would fail an equality check. If stat fails, it records a failure naming the
// path and returns 0 from the zero-filled struct.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Sorts the names so comparisons don't depend on directory iteration order. Comparing against the
// exact list also shows that no temporary file was left beside the target.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(FileWriter, ReplacesAndAppendsWholeFilesReadableByTheOwnerOnly) {
    // Neither level under the temporary folder exists yet, so the write itself must create both
    // folders; the checks below expect each new folder at 0700.
    const std::string dir = testing_support::makeTempDir("writer") + "/new/folder";
    const std::string path = dir + "/values.json";
    ASSERT_TRUE(file::writeAtomically(path, "{\"a\": 1}"));
    EXPECT_EQ(testing_support::readFile(path), "{\"a\": 1}");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(fs::path(dir).parent_path()), 0700u);

    // A file made by an older build, readable by everyone, becomes private when rewritten.
    ::chmod(path.c_str(), 0644);
    // The file already exists at 0644 here, so this checks that replacing content also resets the
    // mode to 0600.
    ASSERT_TRUE(file::writeAtomically(path, "second"));
    EXPECT_EQ(testing_support::readFile(path), "second");
    EXPECT_EQ(modeOf(path), 0600u);

    // The first append extends an existing file and the second creates a missing one; both must
    // leave only the final files in the folder.
    ASSERT_TRUE(file::appendAtomically(path, " line\n"));
    ASSERT_TRUE(file::appendAtomically(dir + "/log.jsonl", "first\n"));
    EXPECT_EQ(testing_support::readFile(path), "second line\n");
    EXPECT_EQ(testing_support::readFile(dir + "/log.jsonl"), "first\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"log.jsonl", "values.json"}));
}

TEST(FileWriter, FullDiskKeepsTheOldFileAndSaysSo) {
    const std::string dir = testing_support::makeTempDir("writer");
    const std::string path = dir + "/UserDefaults.json";
    const std::string old = "{\"UserDefaultKey_IsNotFirstSetup\": true}";
    ASSERT_TRUE(file::writeAtomically(path, old));

    file::WriteResult replaced, appended;
    {
        // The guard is scoped so that the disk takes writes again before the checks and the
        // cleanup run.
        testing_support::FullDisk full(8);
        replaced = file::writeAtomically(path, "{\"UserDefaultKey_IsNotFirstSetup\": false}");
        appended = file::appendAtomically(path, "more");
    }
    // A replace and an append must each report a no-space code and name the file's path in the
    // message; the old content must still be intact afterwards.
    for (const auto* r : {&replaced, &appended}) {
        EXPECT_FALSE(r->ok);
        EXPECT_TRUE(file::isNoSpace(r->code)) << r->code;
        EXPECT_NE(r->error.find(path), std::string::npos) << r->error;
    }
    EXPECT_EQ(testing_support::readFile(path), old);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"UserDefaults.json"});  // no temporary left
}

TEST(FileWriter, FolderThatCannotBeWrittenFailsWithTheReason) {
    const std::string dir = testing_support::makeTempDir("writer");
    const std::string path = dir + "/LocalNotifications.json";
    ASSERT_TRUE(file::writeAtomically(path, "old"));
    ::chmod(dir.c_str(), 0500);
    file::WriteResult r;
    {
        // The folder is made writable again right after this block, before any expectation can
        // stop the test, so the temporary folder can still be removed.
        testing_support::PermissionsEnforced enforced;
        r = file::writeAtomically(path, "new");
    }
    ::chmod(dir.c_str(), 0700);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, EACCES);
    EXPECT_NE(r.error.find("cannot write"), std::string::npos) << r.error;
    EXPECT_EQ(testing_support::readFile(path), "old");

    // A path below a plain file cannot get its folder.
    r = file::writeAtomically(path + "/inside", "x");
    // The path names a regular file, so no folder can be made under it; only a non-empty message
    // is required, not a particular code.
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}
