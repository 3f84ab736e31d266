#include "platform/foundation/DataFolder.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace plat::data_folder {

namespace {

constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

// Drops the group and other bits of one entry (0644 -> 0600, 0755 -> 0700); regular files and
// folders only.
bool restrict(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;  // gone meanwhile: nothing to do
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return true;
    if ((st.st_mode & kOthers) == 0) return true;
    // Only taken away: a file the user made read-only stays read-only.
    if (::chmod(path.c_str(), st.st_mode & 07777 & ~kOthers) == 0) return true;
    log::error("Data folder: cannot make " + path.string() + " private");
    return false;
}

}  // namespace

bool isAppEntry(std::string_view name) {
    if (name == "Downloads") return true;
    for (std::string_view own : {"MyDatabase.sqlite", "UserDefaults.json",
                                 "LocalNotifications.json", "AnalyticsEvents.jsonl"}) {
        if (name.substr(0, own.size()) == own) return true;
    }
    return false;
}

bool makeEntryPrivate(const std::string& path) {
    return restrict(path);
}

namespace {

// Every entry below the folder (not the folder itself).
bool restrictBelow(const fs::path& root) {
    bool ok = true;
    std::error_code ec;
    // recursive_directory_iterator does not follow symbolic links unless asked to.
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        ok = restrict(it->path()) && ok;
    }
    if (ec) {
        log::error("Data folder: cannot read " + root.string() + ": " + ec.message());
        ok = false;
    }
    return ok;
}

}  // namespace

bool makePrivate(const std::string& dir, Owner owner) {
    std::error_code ec;
    const fs::path root(dir);
    bool made = false;
    if (!fs::is_directory(root, ec)) {
        if (root.has_parent_path()) fs::create_directories(root.parent_path(), ec);
        if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
            log::error("Data folder: cannot make " + dir);
            return false;
        }
        made = true;
    }
    if (owner == Owner::App || made) return restrict(root) && restrictBelow(root);
    // The user's folder: its own mode and the user's things in it stay as they are.
    bool ok = true;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isAppEntry(name)) continue;
        ok = restrict(it->path()) && ok;
        if (it->is_directory(ec) && !it->is_symlink(ec)) ok = restrictBelow(it->path()) && ok;
    }
    if (ec) {
        log::error("Data folder: cannot read " + dir + ": " + ec.message());
        ok = false;
    }
    return ok;
}

void removeStaleTemporaryFiles(const std::string& dir) {
    file::removeStaleTemporaryFiles(dir, isAppEntry);
    file::removeStaleTemporaryFiles((fs::path(dir) / "Downloads").string(),
                                    [](std::string_view) { return true; });
}

}  // namespace plat::data_folder
