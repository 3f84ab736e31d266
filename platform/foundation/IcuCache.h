#pragma once
// ICU date formatters and calendars kept for reuse. Making one is dear (a formatter loads its
// locale's symbols and its zone's rules, a calendar its zone and week data: tens of
// microseconds each, much more on a busy machine), using one is cheap, and the app asks for the
// same few (a day text per history row, a date per cell) over and over.
//
// Each thread keeps its own, by pattern, locale and zone, so no ICU object is ever shared
// between threads. What a caller gets behaves as a newly made one: formatters are only ever
// used to format and parse (a parse works on its own copy of the formatter's calendar), and a
// calendar is handed out as a fresh copy of the kept one. Everything kept is dropped when the
// device's time zone or locale changes (DeviceSettings::generation) and when a thread has made
// more than a few dozen.
#include <unicode/uversion.h>

#include <memory>
#include <string>

U_NAMESPACE_BEGIN
class GregorianCalendar;
class SimpleDateFormat;
U_NAMESPACE_END

namespace plat::icu_cache {

// The strict (not lenient) formatter of a pattern in a locale and zone; nullptr when ICU refuses
// the pattern. Use it on the calling thread only.
std::shared_ptr<icu::SimpleDateFormat> dateFormat(const std::string& pattern,
                                                  const std::string& locale,
                                                  const std::string& zone);

// A new proleptic Gregorian calendar (no switch to Julian dates) in the zone; nullptr when ICU
// cannot make one.
std::unique_ptr<icu::GregorianCalendar> calendar(const std::string& zone);

}  // namespace plat::icu_cache
