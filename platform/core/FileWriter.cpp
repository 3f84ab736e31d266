#include "platform/core/FileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/core/StringFormat.h"

namespace fs = std::filesystem;

namespace plat::file {

namespace {

WriteResult failure(int code, const std::string& what, const std::string& path) {
    return {false, code, strformat("%s %s: %s", what.c_str(), path.c_str(), std::strerror(code))};
}

// Makes the missing folders of `dir`, each private to the owner.
WriteResult makeFolders(const fs::path& dir) {
    if (dir.empty()) return {};
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    if (auto made = makeFolders(dir.parent_path()); !made) return made;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return failure(errno, "cannot make the folder", dir.string());
    }
    return {};
}

bool writeAll(int fd, std::string_view bytes, int* code) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            *code = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Copies the file's current content into fd; an absent file has none.
bool copyInto(const std::string& path, int fd, int* code) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (errno == ENOENT) return true;
        *code = errno;
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            *code = errno;
            ok = false;
            break;
        }
        if (!writeAll(fd, std::string_view(buffer, static_cast<std::size_t>(n)), code)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    return ok;
}

WriteResult replace(const std::string& path, std::string_view bytes, bool keepOld) {
    const fs::path target(path);
    if (auto made = makeFolders(target.parent_path()); !made) return made;

    // A name of its own per write, so two writers of one file never share a temporary file.
    static std::atomic<unsigned> counter{0};
    const std::string tmp =
        path + strformat(".tmp-%d-%u", static_cast<int>(::getpid()), counter.fetch_add(1));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return failure(errno, "cannot write", tmp);

    int code = 0;
    const char* step = "cannot write";
    std::string failedPath = tmp;
    bool ok = (!keepOld || copyInto(path, fd, &code)) && writeAll(fd, bytes, &code);
    // The data must be on disk before the rename makes it the file: a full disk often shows
    // only here, when the delayed blocks are allocated.
    if (ok && ::fsync(fd) != 0) {
        code = errno;
        step = "cannot sync";
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        code = errno;
        step = "cannot close";
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        code = errno;
        step = "cannot replace";
        failedPath = path;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return failure(code, step, failedPath);
    }
    // The rename is durable once the folder's entry is on disk.
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

}  // namespace

WriteResult writeAtomically(const std::string& path, std::string_view bytes) {
    return replace(path, bytes, false);
}

WriteResult appendAtomically(const std::string& path, std::string_view bytes) {
    return replace(path, bytes, true);
}

bool isNoSpace(int code) {
    return code == ENOSPC || code == EFBIG || code == EDQUOT;
}

namespace {

bool allDigits(std::string_view text) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The process id of a temporary file's name, `NAME.tmp-PID-N`, and NAME; nothing for any
// other name.
bool parseTemporaryName(std::string_view name, std::string_view& target, long long& pid) {
    const auto dash = name.rfind('-');
    if (dash == std::string_view::npos || !allDigits(name.substr(dash + 1))) return false;
    const std::string_view head = name.substr(0, dash);
    const auto marker = head.rfind(".tmp-");
    if (marker == std::string_view::npos || marker == 0) return false;
    const std::string_view pidText = head.substr(marker + 5);
    if (!allDigits(pidText)) return false;
    pid = std::stoll(std::string(pidText));
    target = head.substr(0, marker);
    return pid > 0;
}

// Only a process that is certainly gone: one of another user's, or any doubt, counts as running.
bool processEnded(long long pid) {
    if (pid == static_cast<long long>(::getpid())) return false;
    if (pid > static_cast<long long>(INT32_MAX)) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

int removeStaleTemporaryFiles(const std::string& folder,
                              const std::function<bool(std::string_view name)>& ours) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        std::string_view target;
        long long pid = 0;
        if (!parseTemporaryName(name, target, pid) || !ours(target)) continue;
        const std::string path = folder + "/" + std::string(name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!processEnded(pid)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace plat::file
