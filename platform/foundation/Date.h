#pragma once
// A moment in time: seconds since 1970-01-01 00:00:00 UTC (a double, sub-second precision).
// The stored query times of the app count from 2001-01-01 instead; both are offered.
#include <compare>

#include "platform/core/Clock.h"

namespace plat {

class Date {
  public:
    Date() = default;
    explicit Date(double secondsSince1970) : s_(secondsSince1970) {}

    // The Clock's current moment (manual in tests).
    static Date now() { return Date(Clock::now()); }
    static Date fromSince1970(double seconds) { return Date(seconds); }
    static Date fromSince2001(double seconds) { return Date(seconds + kSecondsFrom1970To2001); }

    double timeIntervalSince1970() const { return s_; }
    double timeIntervalSinceReferenceDate() const { return s_ - kSecondsFrom1970To2001; }
    double timeIntervalSinceDate(const Date& other) const { return s_ - other.s_; }
    Date addingTimeInterval(double seconds) const { return Date(s_ + seconds); }

    auto operator<=>(const Date&) const = default;

  private:
    double s_ = 0;
};

}  // namespace plat
