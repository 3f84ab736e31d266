/*
 * Starts a private session bus through dbus-run-session, with the fake notification program as the
 * child it runs, and reads back what that program logged. The constructor writes a bus
 * configuration (and, for failingStart, a service file that runs /bin/false) into a fresh
 * temporary folder. It then spawns the runner in a process group of its own and polls for the
 * address file the service writes once it is up. shown() parses the JSON-lines log afresh on each
 * call, and waitForShown() polls it. The destructor ends the whole group with SIGTERM, then
 * SIGKILL.
 */
#include "tests/support/NotificationBus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace testing_support {
namespace {

// Checks each PATH entry in order for an executable of that name and returns the first hit, or
// empty when none matches. An empty entry stands for the current folder, so PATH "/a::/b" checks
// /a/name, ./name, /b/name; with PATH unset, "/usr/bin:/bin" is searched.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// The bus's own configuration: a session bus on a socket of its own, open to the user's own
// programs, with no service folder of the system's (no <standard_session_servicedirs/>).
std::string busConfig(const std::string& serviceDir) {
    std::string config =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:tmpdir=/tmp</listen>\n"
        "  <auth>EXTERNAL</auth>\n";
    // Without a service folder the element is left out, so the bus can start no service on demand.
    if (!serviceDir.empty()) config += "  <servicedir>" + serviceDir + "</servicedir>\n";
    config +=
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n";
    return config;
}

// Truncates any earlier content; a failed write is not reported.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace

std::string NotificationBus::unavailableReason() {
    if (findProgram("dbus-run-session").empty())
        return "dbus-run-session is not installed (Debian package dbus-daemon; scripts/setup.sh "
               "installs it)";
    return {};
}

NotificationBus::NotificationBus(bool click, double lateSeconds, bool failingStart) {
    const std::string runner = findProgram("dbus-run-session");
    if (runner.empty()) {
        error_ = unavailableReason();
        return;
    }
    // Every file of this bus lives here: the configuration, the address file, the notification log
    // and bus.log.
    dir_ = makeTempDir("bus");
    log_ = dir_ + "/shown.jsonl";
    const std::string ready = dir_ + "/address";
    std::string serviceDir;
    if (failingStart) {
        // Started on demand by the bus, it ends at once without taking the name.
        serviceDir = dir_ + "/services";
        ::mkdir(serviceDir.c_str(), 0700);
        // The bus runs /bin/false when a client asks for the name before the fake service owns it,
        // so that start fails.
        writeText(serviceDir + "/org.freedesktop.Notifications.service",
                  "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n");
    }
    const std::string config = dir_ + "/bus.conf";
    writeText(config, busConfig(serviceDir));
    // Everything after "--" is the program dbus-run-session runs on the bus; it is told where to
    // write the address and where to log each notification as one line.
    std::vector<std::string> words = {runner,    "--config-file=" + config,
                                      "--",      TARVIO_FAKE_NOTIFICATIONS_BIN,
                                      "--ready", ready,
                                      "--log",   log_};
    if (click) words.push_back("--click");
    // std::to_string prints six decimals, so 1.5 is passed as "1.500000".
    if (lateSeconds > 0) {
        words.push_back("--late");
        words.push_back(std::to_string(lateSeconds));
    }
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // A process group of its own: the bus daemon and the service end together with it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Group 0 makes the child's pid the group id, which is why group_ = pid and kill(-group_)
    // reach it; the flag below is what makes the setting take effect.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    // What the bus and the service say goes to a file of the bus's own (the daemon, run as root
    // on a configuration of its own, says it cannot raise its file limit), and into error().
    const std::string said = dir_ + "/bus.log";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Only stderr is redirected; stdout stays inherited.
    posix_spawn_file_actions_addopen(&files, 2, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int rc = posix_spawn(&pid, runner.c_str(), &files, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error_ = "cannot start dbus-run-session";
        return;
    }
    // Set before waiting, so the destructor also ends a group whose service never came up.
    group_ = pid;
    // Polls every 20 ms for up to 15 s; a non-empty address file means the service is up.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
        std::string address = readFile(ready);
        if (!address.empty()) {
            address_ = address;
            return;
        }
        int status = 0;
        // The runner has already been reaped here, so group_ becomes -1 and the destructor sends
        // no signal.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            group_ = -1;
            error_ =
                "the private bus ended before its notification service came up: " + readFile(said);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On timeout group_ stays set for the destructor, and ok() is false because address_ is empty.
    error_ = "the notification service did not come up on the private bus: " + readFile(said);
}

NotificationBus::~NotificationBus() {
    if (group_ <= 0) return;
    ::kill(-group_, SIGTERM);
    int status = 0;
    // 250 polls of 20 ms give the group about 5 s to end on SIGTERM before SIGKILL; only the
    // runner itself is waited for.
    for (int i = 0; i < 250; ++i) {
        if (::waitpid(group_, &status, WNOHANG) == group_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-group_, SIGKILL);
    ::waitpid(group_, &status, 0);
}

// Lines that do not parse, such as a last line still being written, are skipped, so the count can
// lag behind what the service has shown.
std::vector<nlohmann::json> NotificationBus::shown() const {
    std::vector<nlohmann::json> list;
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) list.push_back(j);
    }
    return list;
}

// One last check after the deadline counts a notification that arrived during the final sleep;
// with seconds <= 0 it checks just once.
bool NotificationBus::waitForShown(std::size_t count, double seconds) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (shown().size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return shown().size() >= count;
}

}  // namespace testing_support
