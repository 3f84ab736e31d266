#pragma once
// When a daily repeating notification fires next. With a time zone the repeat keeps the first
// fire date's wall-clock time in that zone, so an 08:00 reminder stays at 08:00 across
// daylight-saving changes (the day is 23 or 25 hours long then). A wall-clock time that the
// change skips fires at the moment the clocks jump to (02:30 on the spring-forward night fires
// at 03:30), and one that happens twice fires the first time; the following days go back to the
// original time. Without a zone (or with a zone name the time-zone data does not know) the
// repeat is a plain 86400 seconds.
#include <string>

#include "platform/foundation/Date.h"

namespace plat::daily_repeat {

// The occurrence on the day after the local day of `current`, at the wall-clock time of
// `firstFire`.
Date nextAfterOccurrence(const Date& firstFire, const Date& current, const std::string& timeZone);

// The first occurrence later than `now`, stepping from `current` (returned unchanged when it is
// later already). Always returns: a date so far from now that adding a day no longer changes
// it (outside the years a schedule can hold) comes back not later than now, and the caller
// treats it as over.
Date firstLaterThan(const Date& firstFire, const Date& current, const Date& now,
                    const std::string& timeZone);

// Whether the time-zone data knows the name (an empty name counts as unknown).
bool knowsTimeZone(const std::string& timeZone);

}  // namespace plat::daily_repeat
