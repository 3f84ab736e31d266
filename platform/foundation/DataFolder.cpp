#include "platform/foundation/DataFolder.h"

#include <sys/stat.h>

#include <filesystem>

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

bool makeEntryPrivate(const std::string& path) {
    return restrict(path);
}

bool makePrivate(const std::string& dir) {
    std::error_code ec;
    const fs::path root(dir);
    if (!fs::is_directory(root, ec)) {
        if (root.has_parent_path()) fs::create_directories(root.parent_path(), ec);
        if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
            log::error("Data folder: cannot make " + dir);
            return false;
        }
    }
    bool ok = restrict(root);
    // recursive_directory_iterator does not follow symbolic links unless asked to.
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        ok = restrict(it->path()) && ok;
    }
    if (ec) {
        log::error("Data folder: cannot read " + dir + ": " + ec.message());
        ok = false;
    }
    return ok;
}

}  // namespace plat::data_folder
