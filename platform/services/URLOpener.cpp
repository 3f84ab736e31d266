/*
 * Opens URLs for the app by giving each one to a handler registered for its scheme or, for web
 * addresses only, to a desktop opener program started as a child process. One mutex guards the
 * call log, the handler map and the desktop switch. openURL holds that lock just long enough to
 * log the URL and copy out the handler, then calls the handler after releasing it. Web addresses
 * are put into the form url::webAddress gives before any handler or opener sees them; other
 * schemes reach their handler as given.
 */
#include "platform/services/URLOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Settings.h"
#include "platform/net/URLUtils.h"

extern char** environ;

namespace plat {
namespace {

// Unset and empty both count as absent, so a variable set to nothing does not count as a display.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The unsigned char cast keeps bytes above 0x7f out of the negative range, where tolower is
// undefined.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

URLOpener& URLOpener::shared() {
    static URLOpener opener;
    return opener;
}

std::string URLOpener::schemeOf(const std::string& url) {
    // Any control byte, tab and newline included, empties the result, and every caller reads an
    // empty result as refusal.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return {};
    return url::schemeOf(url);
}

bool URLOpener::openURL(const std::string& url) {
    Handler handler;
    const std::string scheme = schemeOf(url);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Logged before any check, so refused URLs appear in openedURLs too.
        opened_.push_back(url);
        if (!scheme.empty()) {
            auto it = handlers_.find(scheme);
            if (it != handlers_.end()) handler = it->second;
        }
    }
    if (scheme.empty()) {
        log::error("openURL: refused a URL without a scheme or with control characters");
        return false;
    }
    if (!url::isWebScheme(scheme)) {
        if (handler) return handler(url);
        log::debug(strformat("openURL: no handler for the scheme %s", scheme.c_str()));
        return false;
    }
    // A web address goes by the app's one rule, as in the page views: one without a host, or
    // with one that cannot be looked up, is not handed on; an accepted one goes in the form
    // the pages would ask for it.
    const auto web = url::webAddress(url);
    if (!web) {
        log::error("openURL: refused a web address that is not valid");
        return false;
    }
    // A handler for http or https receives the normalized address, not the text it was given.
    if (handler) return handler(*web);
    if (!desktopOpenAllowed()) return false;
    return spawnOpener(*web);
}

bool URLOpener::hasHandlerFor(const std::string& url) const {
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A handler registered for a web scheme is not enough on its own; web URLs still need a
        // valid address below.
        if (handlers_.count(scheme) && !url::isWebScheme(scheme)) return true;
    }
    return url::isWebScheme(scheme) && url::isWebAddress(url);
}

bool URLOpener::desktopOpenAllowed() const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!desktopEnabled_) return false;
    }
    // Only exactly "1" switches opening off; any other value is ignored.
    const char* off = std::getenv("TARVIO_NO_OPEN");
    if (off && std::string(off) == "1") return false;
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

bool URLOpener::spawnOpener(const std::string& url) {
    std::string program = Settings::shared().value(kOpenerCommandSetting);
    if (program.empty()) program = "xdg-open";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener's chatter is not ours to show.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::string arg0 = program;
    std::string arg1 = url;
    // posix_spawnp takes mutable char pointers, hence the local copies.
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself rather than setting errno.
    if (rc != 0) {
        log::error(strformat("openURL: could not start %s (error %d)", program.c_str(), rc));
        return false;
    }
    // Reap the opener when it ends, so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        // Retries only when a signal interrupts the wait; any other failure ends it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::vector<std::string> URLOpener::openedURLs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
}

void URLOpener::clearOpenedURLs() {
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.clear();
}

void URLOpener::registerHandler(const std::string& scheme, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handler)
        handlers_[lower(scheme)] = std::move(handler);
    else
        handlers_.erase(lower(scheme));
}

void URLOpener::setDesktopOpenEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(mutex_);
    desktopEnabled_ = enabled;
}

}  // namespace plat
