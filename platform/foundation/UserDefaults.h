#pragma once
// User defaults: small values that survive a launch, kept as one JSON file in the app data
// folder ("UserDefaults.json"). Values are cached in memory; every set is visible at once to
// this object and hands the whole file to the background writer (platform/core/
// BackgroundWrites.h), so a set never waits for the disk: the caller may be the main thread
// before its first frame. A new instance on the same file (and reload()) first waits for the
// writes handed over, so it reads the newest values; destroying an instance waits for its
// writes, and so does the process's clean end. A failed write (a full disk) keeps the previous
// file and is logged; the values stay in memory and synchronize() writes them again. What a
// set gives up is that a crash in the few milliseconds before its write lands loses it: the
// app only keeps values here that it can do without (see the first-launch flag's set).
// Safe from any thread. A missing file reads as empty; an unreadable one reads as empty too,
// is kept aside under another name, and says so (fileWasUnreadable), since its values are
// unknown rather than never set.
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace plat {

class UserDefaults {
  public:
    // The app's defaults, in Settings::appDataDir().
    static UserDefaults& standardUserDefaults();
    explicit UserDefaults(std::string path);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    bool boolForKey(const std::string& key) const;  // false when absent
    std::optional<std::string> stringForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;         // 0 when absent
    std::int64_t integerForKey(const std::string& key) const;  // 0 when absent
    bool hasKey(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    void setDouble(const std::string& key, double value);
    void setInteger(const std::string& key, std::int64_t value);
    void removeObjectForKey(const std::string& key);

    // Waits until the file holds the values, on disk (synced): true then; false when the write
    // failed (the file keeps its previous values, the reason is logged, the values stay in
    // memory for the next try). It waits for the writes the sets handed over and writes again
    // only what they did not land, so after a set whose write landed it writes nothing. It
    // waits for the disk: a caller that must not (the main thread before the first frame)
    // leaves it to the sets' own writes, which the process's clean end waits for.
    bool synchronize();
    // Whether the file was there but could not be read (empty, cut off or damaged).
    bool fileWasUnreadable() const;
    // Forgets the cache and reads the file again (tests; another instance wrote it).
    void reload();
    const std::string& path() const { return path_; }

  private:
    // What the background writes of this object reached; shared with their callbacks.
    struct Landed {
        std::mutex mutex;
        std::uint64_t generation = 0;  // the newest hand-over known to be on disk
    };

    void loadLocked() const;
    // Hands the values to the background writer; the hand-over's generation.
    std::uint64_t writeLocked() const;
    bool landedLocked() const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable bool unreadable_ = false;
    mutable bool onDisk_ = false;  // read from the file and not set since: nothing to write
    mutable std::uint64_t handedOver_ = 0;  // hand-overs made (each one's generation)
    std::shared_ptr<Landed> landed_ = std::make_shared<Landed>();
    mutable nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace plat
