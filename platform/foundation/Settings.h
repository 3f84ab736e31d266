#pragma once
// Build constants of the app (server address, code-query key and initialisation vector,
// analytics and map keys, store host and identifier, ...). Defaults come from the bundle's
// Settings.plist; environment variables override them for tests and demos:
//   TARVIO_SERVER    the query server's base address ("ServerBaseURL")
//   TARVIO_HOME      the app data folder
//   TARVIO_KEYCHAIN  the keychain stand-in's file (kept apart from the data folder)
//   TARVIO_SETTING_<Key>  any other setting
// Secret values are registered with the log, so they never appear in it.
#include <map>
#include <mutex>
#include <string>

namespace plat {

namespace setting {
inline constexpr const char* kServerBaseURL = "ServerBaseURL";
inline constexpr const char* kCodeQueryKey = "CodeQueryKey";
inline constexpr const char* kCodeQueryIV = "CodeQueryIV";
inline constexpr const char* kAnalyticsAppKey = "AnalyticsAppKey";
inline constexpr const char* kMapServicesKey = "MapServicesKey";
inline constexpr const char* kStoreHost = "StoreHost";
inline constexpr const char* kStoreAppId = "StoreAppId";
inline constexpr const char* kQRHiddenDataPrefix = "QRHiddenDataPrefix";
inline constexpr const char* kBarcodeServiceHost = "BarcodeServiceHost";
inline constexpr const char* kBarcodeServicePathWord = "BarcodeServicePathWord";
inline constexpr const char* kHTTPTimeoutSeconds = "HTTPTimeoutSeconds";
}  // namespace setting

class Settings {
  public:
    static Settings& shared();

    // The value of a setting: a test override, else the environment, else the bundle; empty
    // when none has it.
    std::string value(const std::string& key) const;
    double number(const std::string& key, double fallback) const;

    // Tests and the driver set values; an empty value removes the override.
    void set(const std::string& key, const std::string& value);
    void clearOverrides();

    // Folders. The data folder is created on first use, and what is the app's there is private
    // to the user (data_folder::makePrivate): the whole folder when it is the app's own (the
    // default, or one setAppDataDir gives), only the app's files in a folder TARVIO_HOME names.
    // The keychain file's folder is made by the keychain when it first writes the file.
    std::string appDataDir() const;
    std::string keychainPath() const;
    // The folder the keychain file lives in unless TARVIO_KEYCHAIN says otherwise
    // ($XDG_DATA_HOME/tarvio-keychain): the app's own, which it keeps private. A folder that
    // TARVIO_KEYCHAIN names may be the user's, for other things too, and keeps its modes.
    static std::string ownKeychainFolder();
    void setAppDataDir(const std::string& dir);
    void setKeychainPath(const std::string& path);

  private:
    Settings();
    std::string fromBundleLocked(const std::string& key) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> overrides_;
    mutable std::map<std::string, std::string> bundle_;
    mutable bool bundleRead_ = false;
    std::string appDataDir_;
    bool appDataDirNamed_ = false;    // TARVIO_HOME named it: the folder may be the user's
    mutable std::string privateDir_;  // the data folder made private so far
    std::string keychainPath_;
};

}  // namespace plat
