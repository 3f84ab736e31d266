/*
 * Brings the scheduled reminder notifications in line with the stored reminders.
 * reconcileWithStore reads the store into StoredReminder values and hands them to reconcile.
 * reconcile first cancels each reminder notification whose identifier no stored reminder holds or
 * whose reminder has expired. The identifiers it keeps then tell the second pass which times are
 * already covered. The second pass schedules every remaining time, using nextOccurrence for the
 * first moment and scheduleReminder for the note. scheduleReminder builds the note through
 * reminderNotification and also handles a first day on which the clocks skip the chosen time.
 */
#include "app/ReminderStartupCheck.h"

#include <cctype>
#include <set>

#include "app/JK_AppDelegate.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/services/LocalNotificationCenter.h"
#include "store/ALDrugAlertModel.h"
#include "store/ALModuleDataHelper.h"
#include "util/TextSplit.h"

namespace reminder_startup {
namespace {

// Hour and minute of "HH:mm" (two digits each); nothing for any other text.
std::optional<std::pair<int, int>> hourAndMinute(const std::string& time) {
    // Worked case: "08:05" gets past this check, while "8:05" (length 4) and "08-05" (no colon) do
    // not.
    if (time.size() != 5 || time[2] != ':') return std::nullopt;
    for (std::size_t i : {0u, 1u, 3u, 4u})
        if (!std::isdigit(static_cast<unsigned char>(time[i]))) return std::nullopt;
    // The digits were checked above, so each subtraction gives 0 to 9; "23:59" yields hour 23 and
    // minute 59.
    const int hour = (time[0] - '0') * 10 + (time[1] - '0');
    const int minute = (time[3] - '0') * 10 + (time[4] - '0');
    // Rejects readable but impossible times such as "24:00" or "12:60"; no value can be negative
    // here.
    if (hour > 23 || minute > 59) return std::nullopt;
    return std::make_pair(hour, minute);
}

}  // namespace

std::optional<plat::Date> nextOccurrence(const plat::Date& startDay, const plat::Date& endDay,
                                         const std::string& time, const plat::Date& now) {
    const auto hm = hourAndMinute(time);
    if (!hm) return std::nullopt;
    const plat::Calendar calendar;
    // The start, end and now are compared as local midnights, so a start or end day carrying any
    // time of day counts as the whole day.
    const plat::Date last = calendar.startOfDay(endDay);
    plat::Date day = calendar.startOfDay(startDay);
    const plat::Date today = calendar.startOfDay(now);
    // A reminder that began before today is searched from today; one starting later is searched
    // from its own start day.
    if (day < today) day = today;
    // Today's time may have passed already; tomorrow's has not. A time the clocks skip that
    // night is the moment they jump to (02:30 on the spring-forward night is 03:30), as the
    // daily repeat of a reminder made earlier fires it.
    for (int i = 0; i < 2 && day <= last; ++i, day = calendar.addingDays(day, 1)) {
        // Example: time "07:00" and now 09:00 today. Today's 07:00 is earlier than now, so the
        // second pass returns tomorrow's 07:00. If today is the end day, the loop stops after one
        // pass and nothing is returned.
        const plat::DateComponents c = calendar.components(day);
        auto at = calendar.dateFromComponents(c.year, c.month, c.day, hm->first, hm->second);
        // A day for which dateFromComponents gives nothing is passed over; only two days are ever
        // tried.
        if (at && *at >= now) return at;
    }
    return std::nullopt;
}

std::string scheduleReminder(const std::string& message, const std::string& id,
                             const std::string& time, const plat::Date& firstFire,
                             const plat::Date& endDay) {
    auto& center = plat::LocalNotificationCenter::shared();
    // The note first fires at firstFire; only the skipped-time case below changes its fireDate.
    plat::LocalNotification note = reminderNotification(message, id, firstFire, endDay);
    const auto hm = hourAndMinute(time);
    const plat::Calendar calendar;
    const plat::DateComponents fire = calendar.components(firstFire);
    // An unreadable time, or a firstFire that already shows the chosen hour and minute, needs no
    // adjustment, so the note is scheduled as built.
    if (!hm || (fire.hour == hm->first && fire.minute == hm->second))
        return center.scheduleLocalNotification(note);
    // The clocks skip the time on the first day: the repeat takes its wall-clock time from an
    // earlier day that has it, and fires first at `firstFire`. (Changes are months apart; a
    // week back is only a bound.)
    plat::Date day = calendar.startOfDay(firstFire);
    // Walks back one day at a time, up to seven days, looking for a day on which the chosen time
    // exists as written.
    for (int i = 0; i < 7; ++i) {
        day = calendar.addingDays(day, -1);
        const plat::DateComponents c = calendar.components(day);
        auto at = calendar.dateFromComponents(c.year, c.month, c.day, hm->first, hm->second);
        if (!at) continue;
        const plat::DateComponents back = calendar.components(*at);
        // The round trip through components detects a skipped time: a requested 02:30 that comes
        // back as 03:30 fails this test, and the search goes one day further back.
        if (back.hour == hm->first && back.minute == hm->second) {
            note.fireDate = *at;
            // The fireDate carries the wall-clock time that the daily repeat follows, while the
            // second argument keeps the first firing at firstFire.
            return center.scheduleLocalNotification(note, firstFire);
        }
    }
    // No day within the week had the time as written, so the note is scheduled unchanged at
    // firstFire.
    return center.scheduleLocalNotification(note);
}

plat::LocalNotification reminderNotification(const std::string& message, const std::string& id,
                                             const plat::Date& fireDate, const plat::Date& endDay) {
    plat::LocalNotification note;
    note.fireDate = fireDate;
    note.timeZone = plat::DeviceSettings::shared().timeZone();
    note.repeatInterval = plat::LocalNotification::RepeatInterval::Day;
    note.soundName = plat::LocalNotification::kDefaultSoundName;
    note.alertBody = message;
    // The id under kDrugAlertIdKey is what reconcile reads back to match a notification against
    // the stored identifiers.
    note.userInfo = plat::UserInfo{{JK_AppDelegate::kDrugAlertIdKey, id},
                                   {JK_AppDelegate::kDrugAlertEndDateKey, endDay}};
    return note;
}

Outcome reconcile(const std::vector<StoredReminder>& reminders, const plat::Date& now) {
    auto& center = plat::LocalNotificationCenter::shared();
    // Holds every identifier of every stored reminder, including reminders without dates; any
    // notification carrying one of these is not an orphan.
    std::set<std::string> storedIds;
    for (const auto& reminder : reminders)
        storedIds.insert(reminder.ids.begin(), reminder.ids.end());

    Outcome outcome;
    std::set<std::string> scheduledIds;
    for (const auto& notification : center.scheduledLocalNotifications()) {
        // Only reminder notifications carry an occurrence identifier.
        auto id = notification.userInfoText(JK_AppDelegate::kDrugAlertIdKey);
        if (!id) continue;
        // The expiry test judges the next fire moment, or the original fire date when the center
        // reports none.
        const plat::Date next = notification.nextFireDate().value_or(notification.fireDate);
        const bool orphan = storedIds.count(*id) == 0;
        const bool ended =
            JK_AppDelegate::isReminderExpired(notification, next.timeIntervalSince1970());
        if (orphan || ended) {
            // Only cancellations that the center confirms are counted.
            if (center.cancelLocalNotification(notification)) ++outcome.cancelled;
        } else {
            // A kept notification marks its identifier as covered, so the second pass does not
            // schedule a duplicate of it.
            scheduledIds.insert(*id);
        }
    }

    for (const auto& reminder : reminders) {
        // Without both dates a reminder has no day range, so it gets no new notifications; its
        // existing ones were still kept above.
        if (!reminder.startDate || !reminder.endDate) continue;
        // Times and ids pair by position, and any extra entries in the longer list are ignored:
        // three times with two ids schedule at most two.
        const std::size_t count = std::min(reminder.times.size(), reminder.ids.size());
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& id = reminder.ids[i];
            // An empty identifier could never be matched or cancelled later, so it is skipped, as
            // is an identifier that already has a notification.
            if (id.empty() || scheduledIds.count(id)) continue;
            auto fire =
                nextOccurrence(*reminder.startDate, *reminder.endDate, reminder.times[i], now);
            if (!fire) continue;  // its days are over, or it is not a time
            scheduleReminder(reminder.message, id, reminder.times[i], *fire, *reminder.endDate);
            // Recording the id here keeps the same identifier, if it appears again in a later
            // reminder, from being scheduled twice.
            scheduledIds.insert(id);
            ++outcome.scheduled;
        }
    }

    // Logs only when something changed, once per kind of change.
    if (outcome.cancelled > 0) {
        plat::log::info(plat::strformat(
            "Reminders: %zu scheduled notifications without a running reminder cancelled",
            outcome.cancelled));
    }
    if (outcome.scheduled > 0) {
        plat::log::info(plat::strformat(
            "Reminders: %zu times of stored reminders had no notification and were scheduled",
            outcome.scheduled));
    }
    return outcome;
}

std::optional<Outcome> reconcileWithStore() {
    auto stored = ALModuleDataHelper::sharedALModuleDataHelper().readAllDrugAlert();
    // Returns before cancelling anything: reconciling against an empty list would treat every
    // reminder notification as an orphan.
    if (!stored) {
        plat::log::error(
            "Reminders: the store cannot be read; scheduled reminders left as they are");
        return std::nullopt;
    }
    std::vector<StoredReminder> reminders;
    reminders.reserve(stored->size());
    for (const auto& model : *stored) {
        // Null entries from the store are skipped.
        if (!model) continue;
        StoredReminder reminder;
        // Missing texts become empty strings before use or splitting.
        reminder.message = model->message().value_or("");
        reminder.startDate = model->startDate();
        reminder.endDate = model->endDate();
        // Times and identifiers are each stored as one text; split turns them into lists, which
        // reconcile pairs by position.
        reminder.times = text_split::split(model->alertTimesStr().value_or(""));
        reminder.ids = text_split::split(model->alertId().value_or(""));
        reminders.push_back(std::move(reminder));
    }
    return reconcile(reminders, plat::Date::now());
}

}  // namespace reminder_startup
