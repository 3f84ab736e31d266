/*
 * Appends each reporter call as one JSON line to a file held open for appending, and reads that
 * file back on request. Every public call takes mutex_ and goes through appendLocked, which
 * reopens the file when it vanished or was replaced, tracks its length in size_, and queues a sync
 * and, past kMaxFileBytes, a trim on a lazily created queue of its own. The background tasks hold
 * the mutex only briefly: the sync duplicates the descriptor under it, and the trim copies most
 * bytes outside it and swaps the files under it. The destructor drains that queue before closing
 * the file, because queued tasks use this object.
 */
#include "platform/services/AnalyticsReporter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Settings.h"

namespace fs = std::filesystem;

namespace plat {

AnalyticsReporter& AnalyticsReporter::shared() {
    // Never destroyed: the launch starts the reporter on a background queue, whose task may
    // still run while the process's statics go away at exit.
    static AnalyticsReporter& reporter =
        *new AnalyticsReporter((fs::path(Settings::shared().appDataDir()) / kFileName).string());
    return reporter;
}

AnalyticsReporter::AnalyticsReporter(std::string path) : path_(std::move(path)) {}

AnalyticsReporter::~AnalyticsReporter() {
    // Queued sync and trim tasks capture this and touch fd_, so they must finish before the
    // members go away.
    waitForBackgroundWork();
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
}

// Created on first use. Its only caller is appendLocked, which holds mutex_, so queue_ is assigned
// under that lock.
DispatchQueue& AnalyticsReporter::queue() {
    std::call_once(queueOnce_,
                   [this] { queue_ = std::make_unique<DispatchQueue>("analytics.file", true); });
    return *queue_;
}

void AnalyticsReporter::waitForBackgroundWork() {
    DispatchQueue* q = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Read under mutex_ because queue_ is assigned under it; the wait itself runs unlocked,
        // since the queued tasks take mutex_ and would otherwise never finish.
        q = queue_.get();
    }
    if (q) q->waitIdle();
}

// FNV-1a: each byte is XORed in, then multiplied. The result is zero-padded to eight hex digits,
// so a hash of 0xabc is written as "00000abc".
std::string AnalyticsReporter::keyFingerprint(const std::string& appKey) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : appKey) {
        h ^= c;
        h *= 16777619u;
    }
    return strformat("%08x", h);
}

void AnalyticsReporter::startWithAppkey(const std::string& appKey, std::int64_t reportPolicy,
                                        const std::string& channelId) {
    log::addSecret(appKey);
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
    channel_ = channelId;
    reportPolicy_ = reportPolicy;
    // Only kind and fingerprint are filled here; appendLocked adds version, channel and policy
    // from the reporter's current state, so events logged before a start carry an empty channel
    // and policy 0.
    Record r;
    r.kind = "start";
    r.keyFingerprint = keyFingerprint(appKey);
    appendLocked(r);
}

void AnalyticsReporter::setAppVersion(const std::string& version) {
    std::lock_guard<std::mutex> lock(mutex_);
    appVersion_ = version;
    Record r;
    r.kind = "version";
    appendLocked(r);
}

void AnalyticsReporter::event(const std::string& name) {
    if (name.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Record r;
    r.kind = "event";
    r.name = name;
    appendLocked(r);
}

bool AnalyticsReporter::started() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

void AnalyticsReporter::appendLocked(const Record& record) {
    nlohmann::json j = {{"kind", record.kind},
                        {"time", Clock::now()},
                        {"appVersion", appVersion_},
                        {"channel", channel_},
                        {"reportPolicy", reportPolicy_}};
    if (!record.name.empty()) j["name"] = record.name;
    if (!record.keyFingerprint.empty()) j["keyFingerprint"] = record.keyFingerprint;

    const std::string line = j.dump() + "\n";
    std::string error;
    // On failure errno still holds the cause from open or fstat inside openLocked.
    if (!openLocked()) {
        error = "cannot open " + path_ + ": " + std::strerror(errno);
    } else {
        // One write, whole lines only: what a full disk let through of a line is cut back, so
        // the next line never joins half of this one.
        std::size_t done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A write of zero bytes sets no errno and is reported as ENOSPC.
                error = "cannot append to " + path_ + ": " + std::strerror(n < 0 ? errno : ENOSPC);
                // size_ is still the length before this line, so truncating to it removes the
                // partial bytes. If truncation fails the descriptor is closed, and the next
                // openLocked ends the broken line with a newline.
                if (done > 0 && ::ftruncate(fd_, off_t(size_)) != 0) closeLocked();
                break;
            }
            done += std::size_t(n);
        }
        // size_ is tracked here rather than re-read with fstat on each append.
        if (error.empty()) size_ += line.size();
    }
    if (!error.empty()) {
        // Analytics is fire-and-forget; say so once rather than on every event.
        if (!writeFailed_) log::error("Analytics: " + error);
        writeFailed_ = true;
        return;
    }
    writeFailed_ = false;
    // At most one sync is queued at a time; syncInBackground clears the flag first, so lines
    // appended while it runs queue another.
    if (!syncQueued_) {
        syncQueued_ = true;
        queue().async([this] { syncInBackground(); });
    }
    if (size_ > kMaxFileBytes && !trimQueued_) {
        trimQueued_ = true;
        queue().async([this] { trimInBackground(); });
    }
}

bool AnalyticsReporter::openLocked() {
    struct stat st {};
    // O_APPEND on an existing descriptor would keep writing to a file that was deleted or renamed
    // away, so the path's device and inode are compared with the open file's.
    if (fd_ >= 0) {
        // Still the file at the path: a folder wiped or the file replaced gets a new one.
        if (::stat(path_.c_str(), &st) == 0 && std::uint64_t(st.st_dev) == device_ &&
            std::uint64_t(st.st_ino) == inode_)
            return true;
        closeLocked();
    }
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    if (::fstat(fd_, &st) != 0) {
        closeLocked();
        return false;
    }
    device_ = std::uint64_t(st.st_dev);
    inode_ = std::uint64_t(st.st_ino);
    size_ = std::uint64_t(st.st_size);
    // A line an earlier run left unfinished (a crash mid-write) is ended first.
    if (size_ > 0) {
        char last = '\n';
        // fd_ is write-only, so the last byte is read through a second descriptor. If that read
        // fails, the line is treated as ended.
        const int rfd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (rfd >= 0) {
            if (::pread(rfd, &last, 1, off_t(size_ - 1)) != 1) last = '\n';
            ::close(rfd);
        }
        if (last != '\n') {
            if (::write(fd_, "\n", 1) == 1) ++size_;
        }
    }
    return true;
}

void AnalyticsReporter::closeLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void AnalyticsReporter::syncInBackground() {
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        syncQueued_ = false;
        // The duplicate stays valid even if closeLocked closes fd_ meanwhile, and fdatasync then
        // runs without the lock, so appends do not wait for the disk.
        if (fd_ >= 0) fd = ::dup(fd_);
    }
    if (fd < 0) return;
    ::fdatasync(fd);
    ::close(fd);
}

void AnalyticsReporter::trimInBackground() {
    // The newest lines are copied to a new file beside the old one without holding the lock;
    // only what was appended meanwhile is copied under it, before the new file takes the name.
    std::uint64_t copied = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        copied = size_;
    }
    const std::string temp = path_ + ".trim";
    auto fail = [&](const std::string& why) {
        log::error("Analytics: cannot trim " + path_ + ": " + why);
        ::unlink(temp.c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        trimQueued_ = false;
    };
    const int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(std::strerror(errno));
    // With size_ at 1,100,000, from is 1,100,000 − 524,288 = 575,712, so the last 524,288 bytes
    // are read; below kKeptBytes the whole file is read.
    const std::uint64_t from = copied > kKeptBytes ? copied - kKeptBytes : 0;
    std::string tail(copied - from, '\0');
    const ssize_t got = ::pread(in, tail.data(), tail.size(), off_t(from));
    if (got < 0) {
        ::close(in);
        return fail(std::strerror(errno));
    }
    tail.resize(std::size_t(got));
    // A short read moves the copy's end back, so the catch-up step below starts where the copy
    // actually ended.
    copied = from + tail.size();
    // From the first whole line on.
    if (from > 0) {
        const auto nl = tail.find('\n');
        // Bytes before the first newline belong to a line cut by the offset and are dropped; if
        // there is no newline at all, nothing is kept.
        tail.erase(0, nl == std::string::npos ? tail.size() : nl + 1);
    }
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return fail(std::strerror(errno));
    }
    auto writeAll = [out](const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += std::size_t(n);
        }
        return true;
    };
    if (!writeAll(tail) || ::fdatasync(out) != 0) {
        const int e = errno;
        ::close(in);
        ::close(out);
        return fail(std::strerror(e ? e : ENOSPC));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    trimQueued_ = false;
    bool ok = true;
    struct stat st {};
    // The read descriptor still points at the file opened before the copy; a different device or
    // inode or a shorter length means the path's file changed, and the copy is discarded.
    if (::fstat(in, &st) != 0 || std::uint64_t(st.st_dev) != device_ ||
        std::uint64_t(st.st_ino) != inode_ || std::uint64_t(st.st_size) < copied) {
        ok = false;  // the file was replaced meanwhile: leave it as it is
    } else if (std::uint64_t(st.st_size) > copied) {
        std::string more(std::size_t(std::uint64_t(st.st_size) - copied), '\0');
        ok = ::pread(in, more.data(), more.size(), off_t(copied)) == ssize_t(more.size()) &&
             writeAll(more);
    }
    ::close(in);
    // The rename runs under mutex_, so no append can land in the old file between the catch-up
    // copy and the swap.
    if (ok) ok = ::rename(temp.c_str(), path_.c_str()) == 0;
    ::close(out);
    if (!ok) {
        ::unlink(temp.c_str());
        return;
    }
    // The next line goes to the new file.
    closeLocked();
}

std::vector<AnalyticsReporter::Record> AnalyticsReporter::records() const {
    // Holding the lock keeps appends and the trim's file swap from happening during the read.
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Record> out;
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;
        // value() throws when a field has an unexpected type; that line is skipped and the lines
        // after it are still read.
        try {
            Record r;
            r.kind = j.value("kind", "");
            r.time = j.value("time", 0.0);
            r.name = j.value("name", "");
            r.appVersion = j.value("appVersion", "");
            r.channel = j.value("channel", "");
            r.reportPolicy = j.value("reportPolicy", std::int64_t{0});
            r.keyFingerprint = j.value("keyFingerprint", "");
            out.push_back(std::move(r));
        } catch (const nlohmann::json::exception&) {
            continue;  // a line of the wrong shape
        }
    }
    return out;
}

std::vector<std::string> AnalyticsReporter::events() const {
    std::vector<std::string> names;
    for (const auto& r : records())
        if (r.kind == "event") names.push_back(r.name);
    return names;
}

}  // namespace plat
