#pragma once
// The usage-analytics reporter. It is started once per launch with the application key, a report
// policy and a channel, told the application version, and then given named events. Nothing
// leaves the machine: every call is appended as one JSON line to a file in the app data folder
// ("AnalyticsEvents.jsonl"), which tests and the curious read back.
//
// Each line is appended in place with one write to the file kept open (O_APPEND); a write the
// disk refuses halfway is cut back, so the file holds whole lines only. Nothing syncs on the
// caller's thread: a sync is queued on the reporter's own background queue, one at a time. The
// file is kept bounded: past kMaxFileBytes the oldest lines are dropped on that queue, down to
// the newest kKeptBytes or so, so a file grown large earlier costs an event nothing.
//
// The application key is never written: a start line carries only a short fingerprint of it
// (8 hexadecimal digits of a 32-bit FNV-1a hash), enough to tell two keys apart.
//
// Safe from any thread: the app starts it on a low-priority background queue while events may
// already arrive from the main thread. Events that come before the start are kept (they carry an
// empty channel), never dropped.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class DispatchQueue;

class AnalyticsReporter {
  public:
    static constexpr const char* kFileName = "AnalyticsEvents.jsonl";
    // About 7,000 events; the newest half is kept when the file grows past it.
    static constexpr std::uint64_t kMaxFileBytes = 1024 * 1024;
    static constexpr std::uint64_t kKeptBytes = 512 * 1024;

    // One line of the file.
    struct Record {
        std::string kind;        // "start", "version" or "event"
        double time = 0;         // Clock seconds since 1970
        std::string name;        // event name ("event")
        std::string appVersion;  // the version set so far
        std::string channel;     // the channel of the start so far
        std::int64_t reportPolicy = 0;
        std::string keyFingerprint;  // "start" only
    };

    // The app's reporter, on the file in Settings::appDataDir().
    static AnalyticsReporter& shared();
    explicit AnalyticsReporter(std::string path);
    ~AnalyticsReporter();
    AnalyticsReporter(const AnalyticsReporter&) = delete;
    AnalyticsReporter& operator=(const AnalyticsReporter&) = delete;

    void startWithAppkey(const std::string& appKey, std::int64_t reportPolicy,
                         const std::string& channelId);
    void setAppVersion(const std::string& version);
    // A named event without attributes. An empty name is ignored.
    void event(const std::string& name);

    bool started() const;

    // Reading the file back: every line, or only the event names in order. Unreadable lines
    // are skipped.
    std::vector<Record> records() const;
    std::vector<std::string> events() const;

    static std::string keyFingerprint(const std::string& appKey);
    const std::string& path() const { return path_; }
    // Waits until the queued syncs and trims have run (tests and benchmarks).
    void waitForBackgroundWork();

  private:
    void appendLocked(const Record& record);
    // The file open for appending (opened again when it was removed or replaced); false when
    // it cannot be opened.
    bool openLocked();
    void closeLocked();
    DispatchQueue& queue();
    void syncInBackground();
    void trimInBackground();

    std::string path_;
    mutable std::mutex mutex_;
    bool started_ = false;
    std::string channel_;
    std::int64_t reportPolicy_ = 0;
    std::string appVersion_;
    bool writeFailed_ = false;
    int fd_ = -1;
    std::uint64_t device_ = 0, inode_ = 0;  // of the file fd_ is open on
    std::uint64_t size_ = 0;                // its length as written by this reporter
    bool syncQueued_ = false;
    bool trimQueued_ = false;
    std::once_flag queueOnce_;
    std::unique_ptr<DispatchQueue> queue_;
};

}  // namespace plat
