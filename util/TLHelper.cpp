#include "util/TLHelper.h"

#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/data/Keychain.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "util/UUIDText.h"

TLHelper& TLHelper::sharedTLHelper() {
    static TLHelper helper;
    return helper;
}

TLHelper::TLHelper() {
    getDeviceId();
}

std::string TLHelper::getDeviceId() {
    auto& keychain = plat::Keychain::shared();
    const auto item = keychain.findGenericPassword(kKeychainIdentifier);
    std::string deviceId;
    if (item && !item->account.empty()) {
        deviceId = item->account;
    } else {
        deviceId = uuid_text::uuid();
        plat::KeychainItem updated = item.value_or(plat::KeychainItem{});
        updated.generic = kKeychainIdentifier;
        updated.account = deviceId;
        // A failed write is not reported: this call still answers the new identifier and the
        // next call, finding nothing stored, makes another.
        if (item) {
            keychain.update(updated);
        } else {
            keychain.add(updated);
        }
    }
    // The identifier names the installation to the server; the log only ever shows it masked.
    plat::log::addSecret(deviceId);
    plat::log::debug(plat::strformat("设备唯一号:%s", deviceId.c_str()));
    return deviceId;
}

std::string TLHelper::customUserAgent() {
    const std::string version = plat::Bundle::main().infoValue("CFBundleShortVersionString");
    const std::string appKey = plat::Settings::shared().value(plat::setting::kAnalyticsAppKey);
    return plat::strformat("%s DEVICE_TOKEN:%s", version.c_str(), appKey.c_str());
}
