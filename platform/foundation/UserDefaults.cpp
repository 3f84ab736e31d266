/*
 * Keeps a JSON object of user defaults in memory and mirrors it to one file. Every public method
 * takes mutex_ and calls loadLocked, which reads the file once per load. Setters change values_,
 * and then writeLocked hands a full copy to the background writer, tagged with a rising
 * generation. Write callbacks record in the shared Landed block the newest generation that reached
 * disk. synchronize compares that with handedOver_ to decide whether to wait, write again, or
 * report success. reload clears loaded_ so the file is read again.
 */
#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/BackgroundWrites.h"
#include "platform/core/Clock.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/Settings.h"

namespace fs = std::filesystem;

namespace plat {

UserDefaults& UserDefaults::standardUserDefaults() {
    static UserDefaults defaults(Settings::shared().appDataDir() + "/UserDefaults.json");
    return defaults;
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {}

UserDefaults::~UserDefaults() {
    // What this object handed over is on its way to the file: another object (or a process
    // started next) on the same file reads it.
    file::waitForPendingWrite(path_);
}

void UserDefaults::loadLocked() const {
    // loaded_ is set before reading, so a failed read is not retried on every call; only reload
    // clears it.
    if (loaded_) return;
    loaded_ = true;
    // Another object on this file may have handed a write over that has not landed yet.
    file::waitForPendingWrite(path_);
    unreadable_ = false;
    onDisk_ = false;
    // Reset before reading, so a reload that finds no file or a bad one keeps none of the earlier
    // values.
    values_ = nlohmann::json::object();
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // no file yet: no values
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::string why = "not a dictionary";
    // why starts as "not a dictionary" for text that parses as JSON but is not an object, such as
    // an array.
    auto parsed = readJsonInput(text, &why);
    if (parsed && parsed->is_object()) {
        values_ = std::move(*parsed);
        onDisk_ = true;
        return;
    }
    // The file is there but says nothing readable (cut off by a full disk, damaged): what it
    // held is unknown, which is not the same as never having been set.
    unreadable_ = true;
    // An empty file is left in place, since it holds nothing worth keeping aside.
    if (text.empty()) {
        log::error("UserDefaults: empty file " + path_ + ", starting empty");
        return;
    }
    // Kept aside, so the next write does not destroy what may still be recovered from it.
    const std::string aside =
        strformat("%s.unreadable-%lld", path_.c_str(), static_cast<long long>(Clock::now()));
    std::error_code ec;
    // A failed rename only drops the "kept as" part of the log message; loading still goes on with
    // empty values.
    fs::rename(path_, aside, ec);
    log::error("UserDefaults: unreadable file " + path_ + " (" + why + "), starting empty" +
               (ec ? std::string() : "; kept as " + aside));
}

// Clears onDisk_ because values_ now differs from what was read, so synchronize cannot take its
// early return.
std::uint64_t UserDefaults::writeLocked() const {
    onDisk_ = false;
    // Generations count up from 1: the first hand-over is 1 and the third is 3.
    const std::uint64_t generation = ++handedOver_;
    file::writeAtomicallyInBackground(
        path_, values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace),
        [landed = landed_, generation](const file::WriteResult& written) {
            if (!written) {
                log::error("UserDefaults: " + written.error);
                return;
            }
            std::lock_guard<std::mutex> lock(landed->mutex);
            if (generation > landed->generation) landed->generation = generation;
        });
    return generation;
}

// True only when there has been at least one hand-over and the newest has landed: with handedOver_
// 3 and a landed generation of 2 it is false, and with none handed over it is false too.
bool UserDefaults::landedLocked() const {
    std::lock_guard<std::mutex> lock(landed_->mutex);
    return handedOver_ > 0 && landed_->generation == handedOver_;
}

bool UserDefaults::fileWasUnreadable() const {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    return unreadable_;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    // Any nonzero number is true; 0 and 0.0 are false.
    if (it->is_number()) return it->get<double>() != 0;
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        // Only these four spellings are true, so "no", "0" and "TRUE" are all false.
        return s == "1" || s == "YES" || s == "yes" || s == "true";
    }
    return false;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // Numbers come back as their JSON text, so 3 gives "3"; booleans, arrays and objects give
    // nothing.
    if (it->is_number()) return it->dump();
    return std::nullopt;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (it->is_number()) return it->get<double>();
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return 0;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    // A non-integer number is truncated toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (it->is_number()) return static_cast<std::int64_t>(it->get<double>());
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return 0;
}

bool UserDefaults::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    return values_.contains(key);
}

void UserDefaults::setBool(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    values_[key] = value;
    writeLocked();
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    values_[key] = value;
    writeLocked();
}

void UserDefaults::setDouble(const std::string& key, double value) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    values_[key] = value;
    writeLocked();
}

void UserDefaults::setInteger(const std::string& key, std::int64_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    values_[key] = value;
    writeLocked();
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    values_.erase(key);
    writeLocked();
}

bool UserDefaults::synchronize() {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    // Values read from the file and not set since are already on disk, so there is nothing to wait
    // for.
    if (onDisk_) return true;
    file::waitForPendingWrite(path_);
    // The writes already handed over may have landed the newest values; a new write is made only
    // when they have not.
    if (landedLocked()) return true;
    // Never written, or the last write failed: the values are written again, and waited for.
    writeLocked();
    file::waitForPendingWrite(path_);
    return landedLocked();
}

void UserDefaults::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Clearing loaded_ makes loadLocked run again, and it first waits for any pending write to
    // this file.
    loaded_ = false;
    loadLocked();
}

}  // namespace plat
