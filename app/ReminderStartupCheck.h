#pragma once
// Brings the scheduled reminder notifications in line with the stored reminders, both ways.
//
// A notification no stored reminder backs goes: a save that failed or was cut short (the app
// killed between scheduling and writing) can leave notifications whose occurrence identifier no
// stored reminder holds, and nothing in the app could cancel those later. A notification whose
// reminder's end day is over would only fire after its reminder has ended: it goes too.
//
// A stored reminder that is still running but whose times have no notification gets them back:
// an emptied or damaged schedule file, or one left behind by another installation, would
// otherwise end every daily reminder without a word while the reminder stays listed. Each such
// time is scheduled at its next occurrence within the reminder's start day .. end day, as the
// editor schedules it, under the identifier the store holds for it, so the list can still cancel
// it.
//
// Runs at start-up and whenever the store is replaced (a new empty store after a damaged one).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/services/LocalNotification.h"

namespace reminder_startup {

// What the reconcile needs of one stored reminder.
struct StoredReminder {
    std::string message;
    std::optional<plat::Date> startDate;
    std::optional<plat::Date> endDate;
    std::vector<std::string> times;  // "HH:mm", in the order of ids
    std::vector<std::string> ids;    // occurrence identifiers
};

struct Outcome {
    std::size_t cancelled = 0;
    std::size_t scheduled = 0;
};

// Cancels what no reminder of `reminders` backs (and what has ended), schedules what a running
// reminder lacks. `now` decides which occurrence comes next.
Outcome reconcile(const std::vector<StoredReminder>& reminders, const plat::Date& now);

// The same against the reminders of the app's record store; nothing when the store cannot be
// read (not open, damaged), so an unreadable file never costs a reminder.
std::optional<Outcome> reconcileWithStore();

// When a daily time "HH:mm" of a reminder running from startDay to endDay (both included) comes
// next: the first such moment at or after `now`, in the device's time zone. Nothing once the
// end day is over, or for a time that is not "HH:mm". A time that happens twice on the night
// the clocks go back is its first moment; on the night they skip it, the moment they jump to
// (02:30 is 03:30), as the daily repeat of a reminder scheduled earlier fires it.
std::optional<plat::Date> nextOccurrence(const plat::Date& startDay, const plat::Date& endDay,
                                         const std::string& time, const plat::Date& now);

// Schedules the daily notification of the reminder time `time` ("HH:mm"), first firing at
// `firstFire` (from nextOccurrence); returns its schedule identifier. Where the clocks skip the
// time on that first day, the notification's fire date is the time on the day before, so the
// repeat goes back to the time the user chose the next day.
std::string scheduleReminder(const std::string& message, const std::string& id,
                             const std::string& time, const plat::Date& firstFire,
                             const plat::Date& endDay);

// The daily notification of one reminder time: first firing at `fireDate`, in the device's time
// zone, showing the reminder text, carrying the time's identifier and the reminder's end day.
plat::LocalNotification reminderNotification(const std::string& message, const std::string& id,
                                             const plat::Date& fireDate, const plat::Date& endDay);

}  // namespace reminder_startup
