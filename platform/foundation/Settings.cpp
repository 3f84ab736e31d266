/*
 * Resolves app settings and folder paths for the single process-wide Settings instance. value
 * looks a key up in order: in-process overrides, then an environment variable, then the bundle's
 * Settings property list, which is read once when first needed; number parses that text. Every
 * secret value that passes through is registered with the log. The data folder and keychain path
 * come from the environment at construction and may be replaced by the setters; appDataDir
 * prepares the data folder on first use. One mutex guards all of this state, including the lazily
 * filled bundle cache.
 */
#include "platform/foundation/Settings.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DataFolder.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

// ServerBaseURL has its own variable; any other key reads TARVIO_SETTING_ followed by the key as
// written, so HTTPTimeoutSeconds reads TARVIO_SETTING_HTTPTimeoutSeconds.
const char* envFor(const std::string& key) {
    if (key == setting::kServerBaseURL) return std::getenv("TARVIO_SERVER");
    const std::string name = "TARVIO_SETTING_" + key;
    return std::getenv(name.c_str());
}

// Only these keys have their values registered with the log, whichever source supplies them.
bool isSecret(const std::string& key) {
    return key == setting::kCodeQueryKey || key == setting::kCodeQueryIV ||
           key == setting::kAnalyticsAppKey || key == setting::kMapServicesKey;
}

std::string homeDir() {
    const char* h = std::getenv("HOME");
    // An unset or empty HOME falls back to /tmp.
    return h && *h ? h : "/tmp";
}

std::string dataHome() {
    const char* x = std::getenv("XDG_DATA_HOME");
    // The XDG default: with no XDG_DATA_HOME and HOME=/home/u this gives /home/u/.local/share.
    return x && *x ? std::string(x) : homeDir() + "/.local/share";
}

}  // namespace

Settings& Settings::shared() {
    static Settings s;
    return s;
}

Settings::Settings() {
    const char* home = std::getenv("TARVIO_HOME");
    // A non-empty TARVIO_HOME marks the folder as named, so appDataDir treats it as possibly the
    // user's and changes only the app's files in it.
    appDataDirNamed_ = home && *home;
    appDataDir_ = appDataDirNamed_ ? home : dataHome() + "/tarvio";
    const char* kc = std::getenv("TARVIO_KEYCHAIN");
    keychainPath_ = kc && *kc ? kc : ownKeychainFolder() + "/keychain.json";
}

// Runs with mutex_ already held by value(). The first call reads the bundle list; later calls use
// the cache, even when the list was missing or not a dictionary.
std::string Settings::fromBundleLocked(const std::string& key) const {
    if (!bundleRead_) {
        bundleRead_ = true;
        auto plist = Bundle::main().propertyList("Settings");
        if (plist && plist->is_object()) {
            for (auto& [k, v] : plist->items()) {
                // Non-string values keep their JSON text: an integer 30 becomes "30" and true
                // becomes "true"; number() can parse the first (30) but not the second, which
                // falls back.
                std::string text = v.is_string() ? v.get<std::string>() : v.dump();
                bundle_[k] = text;
                if (isSecret(k)) log::addSecret(text);
            }
        }
    }
    auto it = bundle_.find(key);
    return it == bundle_.end() ? std::string() : it->second;
}

std::string Settings::value(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = overrides_.find(key);
    if (it != overrides_.end()) return it->second;
    // A variable set to an empty string counts as unset, so the lookup falls through to the
    // bundle.
    if (const char* env = envFor(key); env && *env) {
        if (isSecret(key)) log::addSecret(env);
        return env;
    }
    return fromBundleLocked(key);
}

double Settings::number(const std::string& key, double fallback) const {
    const std::string v = value(key);
    if (v.empty()) return fallback;
    try {
        // stod reads a leading number, so "2.5" gives 2.5; text with no number at all throws and
        // yields fallback.
        return std::stod(v);
    } catch (...) {
        return fallback;
    }
}

void Settings::set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty value removes the override rather than storing it, which matches value() treating
    // empty as absent.
    if (value.empty()) {
        overrides_.erase(key);
    } else {
        overrides_[key] = value;
        if (isSecret(key)) log::addSecret(value);
    }
}

void Settings::clearOverrides() {
    std::lock_guard<std::mutex> lock(mutex_);
    overrides_.clear();
}

std::string Settings::appDataDir() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Once per folder and process: made when missing, an install of before the folder was
    // private is made private on its first use, and what writes killed halfway left is cleared.
    // A folder TARVIO_HOME names may be the user's: only the app's files in it are changed.
    std::error_code ec;
    // The folder is prepared again when setAppDataDir changed it or it has been removed;
    // privateDir_ records which folder was last prepared.
    if (privateDir_ != appDataDir_ || !fs::is_directory(appDataDir_, ec)) {
        data_folder::makePrivate(
            appDataDir_, appDataDirNamed_ ? data_folder::Owner::User : data_folder::Owner::App);
        data_folder::removeStaleTemporaryFiles(appDataDir_);
        privateDir_ = appDataDir_;
    }
    return appDataDir_;
}

std::string Settings::keychainPath() const {
    // Asked on every query (the device identifier): no file system work here. The keychain
    // makes the folder when it writes the file.
    std::lock_guard<std::mutex> lock(mutex_);
    return keychainPath_;
}

std::string Settings::ownKeychainFolder() {
    return dataHome() + "/tarvio-keychain";
}

void Settings::setAppDataDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    appDataDir_ = dir;
    // A folder given here is the app's own, so the next appDataDir call prepares it with
    // Owner::App.
    appDataDirNamed_ = false;
}

void Settings::setKeychainPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    keychainPath_ = path;
}

}  // namespace plat
