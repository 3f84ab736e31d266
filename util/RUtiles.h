#pragma once
// Small stateless helpers: the device's marketing name, dates, colours, short number texts.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

namespace plat {
class Image;
}  // namespace plat

class RUtiles {
  public:
    // The marketing name of the hardware identifier ("iPhone3,2" -> "iPhone 4 (A1332)",
    // "x86_64" -> "iPhone Simulator"); an unknown identifier is returned unchanged.
    static std::string getCurrentDeviceModel();
    static std::string deviceModelForIdentifier(const std::string& identifier);

    // The same as date_format::stringWithFormat / dateFromString (one implementation, there).
    static std::string stringFromDateWithFormat(const plat::Date& date, const std::string& format);
    static std::optional<plat::Date> dateFromString(const std::string& text,
                                                    const std::string& format);
    // "yyyy年MM月dd日".
    static std::string stringFromDate(const plat::Date& date);
    static std::optional<plat::Date> dateFromString(const std::string& text);

    // Gregorian components in the device's zone.
    static plat::DateComponents getDateComponents(const plat::Date& date);
    // Relative time ("刚刚", "3分钟前", "昨天 09:30", "周日 14:05", ...).
    static std::string getDateString(const plat::Date& date);

    // "#39BABF" / "39babf" -> opaque colour; any other text -> white.
    static plat::Color colorWithHexString(const std::string& hex);
    // The same with the given alpha; exactly 0 gives an opaque colour.
    static plat::Color colorWithHexString(const std::string& hex, float alpha);

    // 999 -> "999.0", 1000 -> "1.0k", 100000 -> "0.1m".
    static std::string formatYAxisLabel(double value);

    // The part of the image inside the rectangle, in the image's pixel coordinates; nullptr when
    // they do not overlap.
    static std::shared_ptr<const plat::Image> getImage(
        const std::shared_ptr<const plat::Image>& image, const plat::Rect& rect);

    // Shows a platform alert with the title, the message and one button "OK" that only closes
    // it (nothing without a key window).
    static void alert(const std::string& title, const std::string& info);

    // Writes debug lines about the current date to the log.
    void getdd() const;
};
