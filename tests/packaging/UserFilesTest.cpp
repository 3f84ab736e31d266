// Files the app does not own stay as they are: the program started on a folder or an identifier
// file of the user's (TARVIO_HOME, TARVIO_KEYCHAIN) changes only what it made, and what a start
// killed halfway left behind is cleared at the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

#ifdef TARVIO_BUILD_DIR

const std::string kTarvio = TARVIO_BUILD_DIR "/app/tarvio";

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

void write(const fs::path& path, const std::string& text, unsigned mode) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

// One headless start that draws the first screen, with these data and identifier places.
testing_support::TarvioRun start(const fs::path& home, const fs::path& keychain) {
    testing_support::TarvioOptions options;
    options.env = "TARVIO_HOME='" + home.string() + "' TARVIO_KEYCHAIN='" + keychain.string() +
                  "' TARVIO_SERVER=http://127.0.0.1:9 TARVIO_CAMERA_DEVICE=none";
    const fs::path shot = home.parent_path() / "first-screen.png";
    return testing_support::runTarvio(kTarvio, "--headless --shot '" + shot.string() + "'",
                                      options);
}

// The id of a process that has ended.
pid_t endedProcess() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// TARVIO_KEYCHAIN naming a file of the user's: the file is never overwritten with the
// identifier, and the app says so on standard error.
TEST(UserFiles, IdentifierFileOfTheUsersIsNeverOverwritten) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {{"notes.txt", "Buy aspirin\nCall the pharmacy\n"},
                 {"settings.json", "{\"theme\": \"dark\"}\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = testing_support::makeTempDir("users-keychain");
        const fs::path theirs = dir / c.name;
        write(theirs, c.text, 0644);
        const auto run = start(dir / "home", theirs);
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_EQ(testing_support::readFile(theirs.string()), c.text);
        EXPECT_EQ(modeOf(theirs), 0644u);
        EXPECT_NE(run.output.find(theirs.string() + " is not a keychain file"), std::string::npos)
            << run.output;
    }
}

// TARVIO_HOME naming a folder of the user's: its mode, the user's files and folders in it keep
// theirs; the app's own files there are made private. A folder the app makes is private.
TEST(UserFiles, DataFolderOfTheUsersKeepsItsModes) {
    const fs::path root = testing_support::makeTempDir("users-home");
    const fs::path home = root / "Documents";
    fs::create_directories(home / "photos");
    ::chmod(home.c_str(), 0755);
    ::chmod((home / "photos").c_str(), 0755);
    write(home / "notes.txt", "mine", 0644);
    write(home / "photos" / "cat.jpg", "jpeg", 0644);
    write(home / "UserDefaults.json", "{}", 0644);  // an older build's, left readable

    const auto run = start(home, root / "keychain.json");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(modeOf(home), 0755u);
    EXPECT_EQ(modeOf(home / "photos"), 0755u);
    EXPECT_EQ(modeOf(home / "notes.txt"), 0644u);
    EXPECT_EQ(modeOf(home / "photos" / "cat.jpg"), 0644u);
    EXPECT_EQ(modeOf(home / "UserDefaults.json"), 0600u);
    EXPECT_EQ(modeOf(home / "MyDatabase.sqlite"), 0600u);

    const fs::path fresh = root / "new" / "tarvio";
    EXPECT_EQ(start(fresh, root / "keychain.json").code, 0);
    EXPECT_EQ(modeOf(fresh), 0700u);
}

// A start killed in its first moments leaves the temporary file of a save (NAME.tmp-PID-N); the
// next start removes those of ended processes, and only those of the app's own files.
TEST(UserFiles, StaleTemporaryFilesOfEndedStartsAreCleared) {
    const fs::path root = testing_support::makeTempDir("stale");
    const fs::path home = root / "home";
    const fs::path keychains = root / "keychain";
    fs::create_directories(home);
    fs::create_directories(keychains);
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(::getpid());
    struct Case {
        fs::path file;
        bool cleared;
    } cases[] = {
        {home / ("UserDefaults.json.tmp-" + ended + "-0"), true},
        {home / ("LocalNotifications.json.tmp-" + ended + "-4"), true},
        {keychains / ("keychain.json.tmp-" + ended + "-0"), true},
        {home / ("UserDefaults.json.tmp-" + running + "-0"), false},  // its writer still runs
        {home / ("notes.txt.tmp-" + ended + "-0"), false},            // not the app's
        {keychains / ("other.json.tmp-" + ended + "-0"), false},      // not the identifier's
        {home / "UserDefaults.json.tmp-x-0", false},                  // not the pattern
    };
    for (const auto& c : cases) write(c.file, "{\"items\":[]}", 0600);
    const auto run = start(home, keychains / "keychain.json");
    EXPECT_EQ(run.code, 0) << run.output;
    for (const auto& c : cases) EXPECT_EQ(fs::exists(c.file), !c.cleared) << c.file;
}

#endif

}  // namespace
