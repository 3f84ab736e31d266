/*
 * Answers device questions from uname() unless a test override is set. The machine identifier,
 * system version and model first check their own override under one shared mutex, and an empty
 * override counts as none. The model then falls back to the settings value and after that to a
 * fixed name. The system name has no override and always comes from uname().
 */
#include "platform/foundation/DeviceInfo.h"

#include <sys/utsname.h>

#include <mutex>

#include "platform/foundation/Settings.h"

namespace plat {
namespace {

std::mutex g_mutex;
std::string g_machineOverride;
std::string g_versionOverride;
std::string g_modelOverride;

// A failed uname() leaves a zeroed struct, so every field then reads as empty text.
utsname uname_() {
    utsname u{};
    if (::uname(&u) != 0) u = utsname{};
    return u;
}

}  // namespace

std::string DeviceInfo::machineIdentifier() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The inner scope releases the lock before uname() runs, so the system call happens
        // outside the mutex.
        if (!g_machineOverride.empty()) return g_machineOverride;
    }
    return uname_().machine;
}

std::string DeviceInfo::systemVersion() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_versionOverride.empty()) return g_versionOverride;
    }
    return uname_().release;
}

std::string DeviceInfo::systemName() {
    return uname_().sysname;
}

void DeviceInfo::setMachineIdentifierOverride(const std::string& identifier) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_machineOverride = identifier;
}

void DeviceInfo::setSystemVersionOverride(const std::string& version) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_versionOverride = version;
}

std::string DeviceInfo::model() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_modelOverride.empty()) return g_modelOverride;
    }
    const std::string configured = Settings::shared().value(kModelSetting);
    return configured.empty() ? "iPhone" : configured;
}

void DeviceInfo::setModelOverride(const std::string& model) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_modelOverride = model;
}

}  // namespace plat
