#include "platform/data/Keychain.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/BackgroundWrites.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"
#include "platform/foundation/DataFolder.h"
#include "platform/foundation/Settings.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace plat {
namespace {

constexpr const char* kGenericPasswordClass = "genp";

// The items of the file; a missing or unreadable file holds none.
json readItems(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return json::array();
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        json root = json::parse(buffer.str());
        if (root.is_object() && root.contains("items") && root["items"].is_array()) {
            return root["items"];
        }
    } catch (const std::exception&) {
    }
    log::error("Keychain: unreadable keychain file, treated as empty");
    return json::array();
}

// The files this process has written: one of them found damaged later is repaired.
std::mutex writtenMutex;
std::set<std::string>& writtenFiles() {
    static std::set<std::string> files;
    return files;
}

bool wasWrittenHere(const std::string& path) {
    std::lock_guard<std::mutex> lock(writtenMutex);
    return writtenFiles().count(path) > 0;
}

void noteWritten(const std::string& path) {
    std::lock_guard<std::mutex> lock(writtenMutex);
    writtenFiles().insert(path);
}

bool mayReplace(const std::string& path);

// Written through a private temporary file beside the keychain file and renamed over it, so the
// file is never readable by others, not even for a moment, and a crash keeps the old items. A
// missing folder is made private on the way; a folder that exists keeps its modes: it may be
// one the user named for other things too (as root, the system's temporary folder).
bool writeItems(const std::string& path, const json& items, KeychainWrite how) {
    if (!mayReplace(path)) return false;
    noteWritten(path);
    std::string bytes = json{{"items", items}}.dump(2, ' ', false, json::error_handler_t::replace);
    if (how == KeychainWrite::Background) {
        file::writeAtomicallyInBackground(path, std::move(bytes), [](const file::WriteResult& w) {
            if (!w) log::error("Keychain: " + w.error);
        });
        return true;
    }
    auto written = file::writeAtomically(path, bytes);
    if (!written) log::error("Keychain: " + written.error);
    return written.ok;
}

// Whether the file holds keychain items: only such a file is the app's to change.
bool isKeychainFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        const json root = json::parse(buffer.str());
        return root.is_object() && root.contains("items") && root["items"].is_array();
    } catch (const std::exception&) {
        return false;
    }
}

// An identifier file (and the app's own keychain folder) left readable to others by an older
// build is made private, as the data folder is. A folder that the keychain path names
// elsewhere is never changed, nor a file there that is not a keychain file.
void makeExistingPrivate(const std::string& path) {
    const fs::path file(path);
    std::error_code ec;
    const fs::path folder = file.parent_path();
    if (!folder.empty() && fs::equivalent(folder, Settings::ownKeychainFolder(), ec)) {
        data_folder::makeEntryPrivate(folder.string());
    }
    if (isKeychainFile(path)) data_folder::makeEntryPrivate(path);
    // A write killed halfway (in the first moments of a first launch) left its temporary file.
    const std::string name = file.filename().string();
    plat::file::removeStaleTemporaryFiles(folder.empty() ? "." : folder.string(),
                                          [&](std::string_view target) { return target == name; });
}

// Whether the keychain may replace the file: it is missing or empty, a keychain file, one in the
// app's own keychain folder, or one this process wrote. Any other file (a user's notes that
// TARVIO_KEYCHAIN names by mistake) was not written by the app and is never overwritten: the
// write is refused and said once on standard error.
bool mayReplace(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISREG(st.st_mode) && st.st_size == 0) return true;
    if (isKeychainFile(path) || wasWrittenHere(path)) return true;
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (S_ISREG(st.st_mode) && !folder.empty() &&
        fs::equivalent(folder, Settings::ownKeychainFolder(), ec)) {
        return true;
    }
    static std::mutex saidMutex;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> lock(saidMutex);
    if (said.insert(path).second) {
        log::error("Keychain: " + path +
                   " is not a keychain file the app wrote; it is left as it is and no device "
                   "identifier is kept (TARVIO_KEYCHAIN must name a new file or the app's own)");
    }
    return false;
}

KeychainItem itemFrom(const json& j) {
    KeychainItem item;
    auto text = [&](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    item.generic = text("generic");
    item.account = text("account");
    item.service = text("service");
    item.label = text("label");
    item.data = text("data");
    return item;
}

json jsonFrom(const KeychainItem& item) {
    return json{
        {"class", kGenericPasswordClass}, {"generic", item.generic}, {"account", item.account},
        {"service", item.service},        {"label", item.label},     {"data", item.data}};
}

// Index of the generic-password item with the generic attribute, or -1.
long indexOf(const json& items, const std::string& generic) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const json& j = items[i];
        if (!j.is_object()) continue;
        if (j.value("class", "") == kGenericPasswordClass && j.value("generic", "") == generic) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

}  // namespace

Keychain& Keychain::shared() {
    static Keychain keychain;
    return keychain;
}

Keychain::Keychain(std::string path) : path_(std::move(path)) {}

std::string Keychain::path() const {
    return path_.empty() ? Settings::shared().keychainPath() : path_;
}

std::string Keychain::privatePathLocked() const {
    std::string file = path();
    plat::file::waitForPendingWrite(file);
    if (file != madePrivate_) {
        makeExistingPrivate(file);
        madePrivate_ = file;
    }
    return file;
}

std::optional<KeychainItem> Keychain::findGenericPassword(const std::string& generic) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const json items = readItems(privatePathLocked());
    const long at = indexOf(items, generic);
    if (at < 0) return std::nullopt;
    return itemFrom(items[static_cast<std::size_t>(at)]);
}

KeychainStatus Keychain::add(const KeychainItem& item, KeychainWrite how) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (writesFail_) return KeychainStatus::WriteFailed;
    const std::string file = privatePathLocked();
    json items = readItems(file);
    if (indexOf(items, item.generic) >= 0) return KeychainStatus::DuplicateItem;
    items.push_back(jsonFrom(item));
    return writeItems(file, items, how) ? KeychainStatus::Success : KeychainStatus::WriteFailed;
}

KeychainStatus Keychain::update(const KeychainItem& item, KeychainWrite how) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (writesFail_) return KeychainStatus::WriteFailed;
    const std::string file = privatePathLocked();
    json items = readItems(file);
    const long at = indexOf(items, item.generic);
    if (at < 0) return KeychainStatus::ItemNotFound;
    items[static_cast<std::size_t>(at)] = jsonFrom(item);
    return writeItems(file, items, how) ? KeychainStatus::Success : KeychainStatus::WriteFailed;
}

KeychainStatus Keychain::remove(const std::string& generic) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (writesFail_) return KeychainStatus::WriteFailed;
    const std::string file = privatePathLocked();
    json items = readItems(file);
    const long at = indexOf(items, generic);
    if (at < 0) return KeychainStatus::ItemNotFound;
    items.erase(static_cast<std::size_t>(at));
    return writeItems(file, items, KeychainWrite::Wait) ? KeychainStatus::Success
                                                        : KeychainStatus::WriteFailed;
}

void Keychain::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string file = path();
    plat::file::waitForPendingWrite(file);
    std::error_code ec;
    fs::remove(file, ec);
}

void Keychain::setWritesFail(bool fail) {
    std::lock_guard<std::mutex> lock(mutex_);
    writesFail_ = fail;
}

}  // namespace plat
