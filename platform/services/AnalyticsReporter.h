#pragma once
// The usage-analytics reporter. It is started once per launch with the application key, a report
// policy and a channel, told the application version, and then given named events. Nothing
// leaves the machine: every call is appended as one JSON line to a file in the app data folder
// ("AnalyticsEvents.jsonl"), which tests and the curious read back.
//
// The application key is never written: a start line carries only a short fingerprint of it
// (8 hexadecimal digits of a 32-bit FNV-1a hash), enough to tell two keys apart.
//
// Safe from any thread: the app starts it on a low-priority background queue while events may
// already arrive from the main thread. Events that come before the start are kept (they carry an
// empty channel), never dropped.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class AnalyticsReporter {
  public:
    static constexpr const char* kFileName = "AnalyticsEvents.jsonl";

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

  private:
    void appendLocked(const Record& record);

    std::string path_;
    mutable std::mutex mutex_;
    bool started_ = false;
    std::string channel_;
    std::int64_t reportPolicy_ = 0;
    std::string appVersion_;
    bool writeFailed_ = false;
};

}  // namespace plat
