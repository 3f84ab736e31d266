// Installing: the program, the sample server, its bundle, the desktop entry and the icon land in
// the usual places under the prefix, and the installed program uses its own bundle (relative to
// itself, in share/tarvio-app: never the user's data folder), wherever the tree was put (a
// prefix, or a packager's DESTDIR).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

#if defined(CMAKE_COMMAND) && defined(TARVIO_BUILD_DIR)

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `cmake --install` of this build with the prefix, after the environment words given.
void install(const std::string& environment, const std::string& prefix, const fs::path& log) {
    const std::string command = "env " + environment + " '" CMAKE_COMMAND "' --install '" +
                                std::string(TARVIO_BUILD_DIR) + "' --prefix '" + prefix + "' > '" +
                                log.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(log);
}

// Starts command (shell words) without TARVIO_BUNDLE, returns the first line it writes (standard
// output or error) and stops it.
std::string firstLineOf(const std::string& command) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        unsetenv("TARVIO_BUNDLE");
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return line;
}

TEST(Install, LaysOutTheProgramItsBundleAndTheDesktopEntryAndRunsFromThere) {
    const fs::path temp = testing_support::makeTempDir("install");
    const fs::path prefixed = temp / "prefix";
    const fs::path staged = temp / "stage";
    install("", prefixed.string(), temp / "prefix.log");
    install("DESTDIR='" + staged.string() + "'", "/usr", temp / "stage.log");
    struct Case {
        const char* name;
        fs::path tree;  // where bin/ and share/ are
    };
    const Case cases[] = {{"prefix", prefixed}, {"DESTDIR", staged / "usr"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path& tree = c.tree;
        const fs::path program = tree / "bin" / "tarvio";
        ASSERT_TRUE(fs::is_regular_file(program));
        EXPECT_TRUE(fs::is_regular_file(tree / "share/tarvio-app/Info.plist"));
        EXPECT_TRUE(fs::is_regular_file(tree / "share/tarvio-app/images/icon_home@2x.png"));
        const std::string entry = readFile(tree / "share/applications/tarvio.desktop");
        EXPECT_NE(entry.find("Exec=tarvio"), std::string::npos) << entry;
        EXPECT_NE(entry.find("Icon=tarvio"), std::string::npos) << entry;
        EXPECT_TRUE(fs::is_regular_file(tree / "share/icons/hicolor/scalable/apps/tarvio.svg"));

        // The sample server comes along, with its sample drugs in a folder of its own.
        const fs::path server = tree / "bin" / "tarvio-query-server";
        EXPECT_TRUE(fs::is_regular_file(server));
        EXPECT_TRUE(fs::is_regular_file(tree / "share/tarvio-query-server/drugs.json"));
        const std::string started = firstLineOf(server.string() + " --port 0");
        EXPECT_EQ(started.rfind("listening on 127.0.0.1:", 0), 0u) << started;

        // The installed bundle is the one read: its version is what --version says.
        const fs::path info = tree / "share/tarvio-app/Info.plist";
        std::string plist = readFile(info);
        const std::string version = "<string>1.0.0</string>";
        const auto at = plist.find(version);
        ASSERT_NE(at, std::string::npos) << plist;
        plist.replace(at, version.size(), "<string>7.7.7-installed</string>");
        std::ofstream(info) << plist;
        testing_support::TarvioOptions installed;
        installed.env = "-u TARVIO_BUNDLE";
        auto run = testing_support::runTarvio(program.string(), "--version", installed);
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_NE(run.output.find("7.7.7-installed"), std::string::npos) << run.output;

        // A headless one-shot draws the first screen from the installed bundle's pictures.
        const std::string shot = (temp / (std::string(c.name) + ".png")).string();
        installed.env = "-u TARVIO_BUNDLE TARVIO_HOME='" + (temp / "home").string() +
                        "' TARVIO_CAMERA_DEVICE=none";
        run = testing_support::runTarvio(program.string(), "--headless --shot '" + shot + "'",
                                         installed);
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_TRUE(fs::is_regular_file(shot));

        // The installed server reads its own copy of the drugs: a damaged one is what it reports.
        std::ofstream(tree / "share/tarvio-query-server/drugs.json") << "{ not json";
        const std::string refused = firstLineOf(server.string() + " --port 0");
        EXPECT_NE(refused.find("tarvio-query-server:"), std::string::npos) << refused;
        EXPECT_EQ(refused.find("listening on"), std::string::npos) << refused;
    }
}

// The README's order: scripts/run.sh, then `cmake --install`. The install needs every program it
// lays out built, so run.sh builds each of them.
TEST(Install, EveryInstalledProgramIsBuiltByTheRunScript) {
    const fs::path temp = testing_support::makeTempDir("install-programs");
    install("", (temp / "prefix").string(), temp / "prefix.log");
    std::string built;
    std::istringstream script(readFile(TARVIO_SOURCE_DIR "/scripts/run.sh"));
    for (std::string line; std::getline(script, line);) {
        if (line.rfind("cmake --build", 0) == 0) built += line + " ";
    }
    ASSERT_NE(built.find("--target"), std::string::npos) << built;
    int programs = 0;
    for (const auto& entry : fs::directory_iterator(temp / "prefix" / "bin")) {
        const std::string name = entry.path().filename().string();
        ++programs;
        EXPECT_NE(built.find(" " + name + " "), std::string::npos) << name << " in: " << built;
    }
    EXPECT_EQ(programs, 3);
}

// With the ~/.local prefix the user's data folder is ~/.local/share/tarvio: the installed files
// are never in it, so starting afresh as the README says (removing that folder) keeps the app,
// which starts again from its own bundle. An app whose bundle is gone says so plainly on
// standard error and exits, before any window, instead of borrowing a checkout's.
TEST(Install, UsersDataAndTheInstalledAppNeverShareAFolder) {
    const fs::path temp = testing_support::makeTempDir("install-home");
    const fs::path home = temp / "home";
    install("HOME='" + home.string() + "' XDG_CONFIG_HOME=", (home / ".local").string(),
            temp / "user.log");
    const fs::path program = home / ".local/bin/tarvio";
    const fs::path data = home / ".local/share/tarvio";
    testing_support::TarvioOptions user;
    user.env = "-u TARVIO_BUNDLE -u TARVIO_HOME -u TARVIO_KEYCHAIN -u XDG_DATA_HOME HOME='" +
               home.string() + "' TARVIO_SERVER=http://127.0.0.1:9 TARVIO_CAMERA_DEVICE=none";
    const std::string shot = "--headless --shot '" + (temp / "shot.png").string() + "'";
    auto run = testing_support::runTarvio(program.string(), shot, user);
    ASSERT_EQ(run.code, 0) << run.output;
    ASSERT_TRUE(fs::is_regular_file(data / "UserDefaults.json"));
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        EXPECT_FALSE(fs::is_regular_file(home / ".local/share/tarvio-app" /
                                         entry.path().lexically_relative(data)))
            << entry.path();
    }
    EXPECT_FALSE(fs::exists(data / "Info.plist"));

    // Start afresh: the data go, the app stays and runs on its own bundle.
    fs::remove_all(data);
    run = testing_support::runTarvio(program.string(), shot, user);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(data / "UserDefaults.json"));

    // The bundle removed: said at once, non-zero, nothing drawn.
    fs::remove_all(home / ".local/share/tarvio-app");
    const fs::path noShot = temp / "no-shot.png";
    run = testing_support::runTarvio(program.string(),
                                     "--headless --shot '" + noShot.string() + "'", user);
    EXPECT_NE(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("tarvio: the app's files are missing"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find((home / ".local/share/tarvio-app").string()), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(noShot));
}

#endif

// The reminder agent lands beside the program, and its autostart entry where the desktop reads
// it for the prefix (a packager's /usr: /etc/xdg/autostart; a user's prefix in the home folder:
// ~/.config/autostart), naming the installed agent.
TEST(Install, LaysOutTheReminderAgentAndItsAutostartEntry) {
    const fs::path temp = testing_support::makeTempDir("install-agent");
    const fs::path staged = temp / "stage";
    const fs::path home = temp / "home";
    install("DESTDIR='" + staged.string() + "'", "/usr", temp / "stage.log");
    install("HOME='" + home.string() + "' XDG_CONFIG_HOME=", (home / ".local").string(),
            temp / "user.log");
    // CMake's default prefix, /usr/local: the entry goes where desktops read it too.
    const fs::path local = temp / "local";
    install("DESTDIR='" + local.string() + "'", "/usr/local", temp / "local.log");
    struct Case {
        const char* name;
        fs::path agent;
        fs::path entry;
        std::string exec;
    };
    const Case cases[] = {
        {"DESTDIR /usr", staged / "usr/bin/tarvio-reminder-agent",
         staged / "etc/xdg/autostart/tarvio-reminder-agent.desktop",
         "Exec=/usr/bin/tarvio-reminder-agent\n"},
        {"home prefix", home / ".local/bin/tarvio-reminder-agent",
         home / ".config/autostart/tarvio-reminder-agent.desktop",
         "Exec=" + (home / ".local/bin/tarvio-reminder-agent").string() + "\n"},
        {"DESTDIR /usr/local", local / "usr/local/bin/tarvio-reminder-agent",
         local / "etc/xdg/autostart/tarvio-reminder-agent.desktop",
         "Exec=/usr/local/bin/tarvio-reminder-agent\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(fs::is_regular_file(c.agent));
        const std::string entry = readFile(c.entry);
        EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find(c.exec), std::string::npos) << entry;
        EXPECT_NE(entry.find("NoDisplay=true"), std::string::npos) << entry;
    }
    EXPECT_FALSE(fs::exists(local / "usr/local/etc/xdg/autostart"));
    // Each install says where the entry went.
    EXPECT_NE(readFile(temp / "local.log")
                  .find("starts at login from /etc/xdg/autostart/tarvio-reminder-agent.desktop"),
              std::string::npos)
        << readFile(temp / "local.log");

    // A prefix no desktop reads (neither the system's nor in the home folder): the install puts
    // the entry under the prefix and says that desktops do not read it there.
    const fs::path elsewhere = temp / "elsewhere";
    install("HOME='" + home.string() + "' XDG_CONFIG_HOME=", elsewhere.string(),
            temp / "elsewhere.log");
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "etc/xdg/autostart/tarvio-reminder-agent.desktop"));
    EXPECT_NE(readFile(temp / "elsewhere.log").find("which desktops do not read"),
              std::string::npos)
        << readFile(temp / "elsewhere.log");

    // The installed agent runs: it answers --help without a bus or a display.
    testing_support::TarvioOptions options;
    auto run = testing_support::runTarvio((home / ".local/bin/tarvio-reminder-agent").string(),
                                          "--help", options);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("tarvio-reminder-agent"), std::string::npos) << run.output;
}

}  // namespace
