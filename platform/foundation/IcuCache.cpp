/*
 * Keeps ICU formatters and calendars per thread, keyed by the inputs that made them. Every access
 * goes through kept(), which compares the thread's stored generation with DeviceSettings and
 * empties both maps when it has moved on. Formatters are handed out shared, so clearing a map does
 * not destroy one a caller still holds. Calendars are handed out as clones.
 */
#include "platform/foundation/IcuCache.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/foundation/DeviceSettings.h"

namespace plat::icu_cache {
namespace {

// Past this many kept objects of one kind a thread starts again: the app uses a handful, so
// only something unusual (many zones or patterns) reaches it.
constexpr std::size_t kLimit = 64;

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern,
                                                  const std::string& locale,
                                                  const std::string& zone) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale loc = icu::Locale::createFromName(locale.c_str());
    auto fmt =
        std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), loc, status);
    if (U_FAILURE(status)) return nullptr;
    // The formatter takes ownership of the zone object.
    fmt->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    // Non-lenient parsing rejects out-of-range fields such as month 13 instead of rolling them
    // over.
    fmt->setLenient(false);
    return fmt;
}

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const std::string& zone) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), status);
    if (U_FAILURE(status)) return nullptr;
    // Proleptic Gregorian: no switch to the Julian calendar for early dates.
    cal->setGregorianChange(-INFINITY, status);
    return cal;
}

// What one thread keeps, valid for one generation of the device settings.
struct Kept {
    // This starts at 0 while DeviceSettings starts at 1, so the first kept() call on a thread
    // always clears and records the current generation.
    std::uint64_t generation = 0;
    std::unordered_map<std::string, std::shared_ptr<icu::SimpleDateFormat>> formats;
    std::unordered_map<std::string, std::unique_ptr<icu::GregorianCalendar>> calendars;

    void checkGeneration() {
        const std::uint64_t now = DeviceSettings::shared().generation();
        if (now == generation) return;
        formats.clear();
        calendars.clear();
        generation = now;
    }
};

Kept& kept() {
    thread_local Kept k;
    k.checkGeneration();
    return k;
}

}  // namespace

std::shared_ptr<icu::SimpleDateFormat> dateFormat(const std::string& pattern,
                                                  const std::string& locale,
                                                  const std::string& zone) {
    auto& formats = kept().formats;
    std::string key;
    key.reserve(pattern.size() + locale.size() + zone.size() + 2);
    // Zero bytes separate the parts, so pattern "ab" with locale "c" and pattern "a" with locale
    // "bc" get different keys.
    key.append(pattern).append(1, '\0').append(locale).append(1, '\0').append(zone);
    if (auto it = formats.find(key); it != formats.end()) return it->second;
    // Reaching the limit empties the whole map rather than evicting a single entry.
    if (formats.size() >= kLimit) formats.clear();
    std::shared_ptr<icu::SimpleDateFormat> made = makeFormat(pattern, locale, zone);
    // A nullptr from a refused pattern is stored too, so later calls with the same inputs return
    // it without asking ICU again until the map is cleared.
    formats.emplace(std::move(key), made);
    return made;
}

std::unique_ptr<icu::GregorianCalendar> calendar(const std::string& zone) {
    auto& calendars = kept().calendars;
    auto it = calendars.find(zone);
    if (it == calendars.end()) {
        if (calendars.size() >= kLimit) calendars.clear();
        it = calendars.emplace(zone, makeCalendar(zone)).first;
    }
    if (!it->second) return nullptr;
    // Cloning keeps the stored calendar untouched by whatever fields or times the caller sets on
    // its copy.
    return std::unique_ptr<icu::GregorianCalendar>(it->second->clone());
}

}  // namespace plat::icu_cache
