#pragma once
// User defaults: small values that survive a launch, kept as one JSON file in the app data
// folder ("UserDefaults.json"). Values are cached in memory and written by synchronize() (and
// on every set, so nothing is lost if the process ends), always whole: a failed write (a full
// disk) keeps the previous file and is reported. Safe from any thread. A missing file reads as
// empty; an unreadable one reads as empty too, is kept aside under another name, and says so
// (fileWasUnreadable), since its values are unknown rather than never set.
#include <cstdint>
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

    // Writes the values to the file; false when the write failed (the file keeps its previous
    // values, the reason is logged). Every set writes too, and logs a failure, so after a set
    // that was written this has nothing left to write (and syncs nothing to disk).
    bool synchronize();
    // Whether the file was there but could not be read (empty, cut off or damaged).
    bool fileWasUnreadable() const;
    // Forgets the cache and reads the file again (tests; another instance wrote it).
    void reload();
    const std::string& path() const { return path_; }

  private:
    void loadLocked() const;
    bool writeLocked() const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable bool unreadable_ = false;
    mutable bool onDisk_ = false;  // the file holds exactly values_: synchronize has nothing to do
    mutable nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace plat
