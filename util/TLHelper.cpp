#include "util/TLHelper.h"

#include <sys/stat.h>

#include <mutex>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/data/Keychain.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "util/UUIDText.h"

namespace {

// The identifier as last read from or written to the keychain file, with what identified the
// file then. The file is replaced (renamed over) on every write, so a file that still answers
// to the same identity, size and times holds the same identifier: a query reads one file
// status instead of reading and parsing the file.
struct KnownId {
    std::string path;
    struct stat file {};
    std::string deviceId;
};

std::mutex& knownMutex() {
    static std::mutex m;
    return m;
}

std::optional<KnownId>& known() {
    static std::optional<KnownId> k;
    return k;
}

std::optional<struct stat> statOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The identifier the file holds, when it is known to be unchanged since it was read.
std::optional<std::string> knownIdFor(const std::string& path) {
    auto st = statOf(path);
    std::lock_guard<std::mutex> lock(knownMutex());
    if (!st || !known() || known()->path != path || !sameFile(known()->file, *st)) {
        return std::nullopt;
    }
    return known()->deviceId;
}

// Remembers what the file holds now; `before` is the file's status taken before it was read,
// so a file changed meanwhile never matches and is read again next time.
void remember(const std::string& path, const std::optional<struct stat>& before,
              const std::string& deviceId) {
    std::lock_guard<std::mutex> lock(knownMutex());
    if (!before) {
        known().reset();
        return;
    }
    known() = KnownId{path, *before, deviceId};
}

}  // namespace

TLHelper& TLHelper::sharedTLHelper() {
    static TLHelper helper;
    return helper;
}

TLHelper::TLHelper() {
    getDeviceId();
}

std::string TLHelper::getDeviceId() {
    auto& keychain = plat::Keychain::shared();
    const std::string path = keychain.path();
    std::string deviceId;
    std::optional<plat::KeychainItem> item;
    if (auto knownId = knownIdFor(path)) {
        deviceId = *knownId;
    } else {
        const auto before = statOf(path);
        item = keychain.findGenericPassword(kKeychainIdentifier);
        if (item && !item->account.empty()) {
            deviceId = item->account;
            remember(path, before, deviceId);
        }
    }
    if (deviceId.empty()) {
        deviceId = uuid_text::uuid();
        plat::KeychainItem updated = item.value_or(plat::KeychainItem{});
        updated.generic = kKeychainIdentifier;
        updated.account = deviceId;
        // A failed write is not reported: this call still answers the new identifier and the
        // next call, finding nothing stored, makes another. So the write need not hold up the
        // caller (the first launch makes it on the main thread before the first frame): it is
        // made in the background. A crash before it lands loses only what a failed write
        // would, the next launch then making another identifier; a clean end waits for it.
        const auto how = plat::KeychainWrite::Background;
        const auto status = item ? keychain.update(updated, how) : keychain.add(updated, how);
        // Only what the file holds is remembered, and the file holds the identifier only once
        // the write has landed: the next call reads the file (waiting for the write) instead.
        if (status == plat::KeychainStatus::Success) remember(path, std::nullopt, deviceId);
    }
    // The identifier names the installation to the server; the log only ever shows it masked.
    plat::log::addSecret(deviceId);
    plat::log::debug([&] { return plat::strformat("设备唯一号:%s", deviceId.c_str()); });
    return deviceId;
}

std::string TLHelper::customUserAgent() {
    const std::string version = plat::Bundle::main().infoValue("CFBundleShortVersionString");
    const std::string appKey = plat::Settings::shared().value(plat::setting::kAnalyticsAppKey);
    return plat::strformat("%s DEVICE_TOKEN:%s", version.c_str(), appKey.c_str());
}
