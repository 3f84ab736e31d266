/*
 * Holds the process-wide zone and locale, seeded from the environment the first time shared() is
 * called. Reads and writes go through one mutex. Each successful change bumps the generation
 * counter after the new value is stored, so a reader that sees a new generation and then calls the
 * getters gets the new values.
 */
#include "platform/foundation/DeviceSettings.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

namespace plat {
namespace {

bool knownZone(const std::string& id) {
    if (id.empty()) return false;
    std::unique_ptr<icu::TimeZone> tz(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
    // ICU hands back its unknown zone rather than null for an unrecognised ID, so comparing
    // against getUnknown() is what rejects it.
    return tz && *tz != icu::TimeZone::getUnknown();
}

std::string defaultZone() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        // A leading colon is dropped: ":Asia/Shanghai" becomes "Asia/Shanghai".
        std::string id = tz[0] == ':' ? tz + 1 : tz;
        // "TZ=/usr/share/zoneinfo/Europe/Berlin" names the zone by its file.
        const std::string marker = "zoneinfo/";
        if (auto at = id.find(marker); at != std::string::npos) id = id.substr(at + marker.size());
        if (knownZone(id)) return id;
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    std::string id;
    if (host) {
        icu::UnicodeString name;
        host->getID(name);
        name.toUTF8String(id);
    }
    // A TZ value ICU does not know falls through to host detection, and an unknown host zone falls
    // through to UTC.
    return knownZone(id) ? id : "UTC";
}

std::string defaultLocale() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string id = v;
        id = id.substr(0, id.find_first_of(".@"));  // "zh_CN.UTF-8" -> "zh_CN"
        // "C.UTF-8" is cut to "C" and maps to the POSIX locale. A value like ".UTF-8" is cut to
        // empty, so the next variable is tried.
        if (id == "C" || id == "POSIX") return "en_US_POSIX";
        if (!id.empty()) return id;
    }
    return "en_US";
}

}  // namespace

DeviceSettings& DeviceSettings::shared() {
    static DeviceSettings s;
    return s;
}

DeviceSettings::DeviceSettings() : timeZone_(defaultZone()), locale_(defaultLocale()) {}

std::string DeviceSettings::timeZone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timeZone_;
}

std::string DeviceSettings::locale() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return locale_;
}

bool DeviceSettings::setTimeZone(const std::string& olsonId) {
    // The ICU lookup runs before the lock is taken, so it is never done while holding the mutex.
    if (!knownZone(olsonId)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    timeZone_ = olsonId;
    generation_.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void DeviceSettings::setLocale(const std::string& localeId) {
    std::lock_guard<std::mutex> lock(mutex_);
    locale_ = localeId;
    generation_.fetch_add(1, std::memory_order_acq_rel);
}

void DeviceSettings::reset() {
    // Both defaults are computed before locking, then both fields change under one lock, so no
    // reader sees one new value and one old.
    const std::string zone = defaultZone();
    const std::string loc = defaultLocale();
    std::lock_guard<std::mutex> lock(mutex_);
    timeZone_ = zone;
    locale_ = loc;
    generation_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace plat
