#pragma once
// The device's time zone and locale, as the user set them on the phone. Defaults: the TZ
// environment variable (else the system's zone) and LC_ALL / LC_TIME / LANG (else "en_US").
// Tests and the driver set them: setTimeZone("Europe/Berlin"), setLocale("zh_CN").
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace plat {

class DeviceSettings {
  public:
    static DeviceSettings& shared();

    // An Olson zone identifier ("Asia/Shanghai").
    std::string timeZone() const;
    // An ICU locale identifier ("zh_CN").
    std::string locale() const;

    // An unknown zone identifier is refused (returns false) and leaves the zone unchanged.
    bool setTimeZone(const std::string& olsonId);
    void setLocale(const std::string& localeId);
    // Back to the defaults of the environment.
    void reset();
    // Grows with every change of the zone or the locale, so what was derived from them (kept
    // formatters and calendars) can tell it is out of date.
    std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

  private:
    DeviceSettings();
    mutable std::mutex mutex_;
    std::string timeZone_;
    std::string locale_;
    std::atomic<std::uint64_t> generation_{1};
};

}  // namespace plat
