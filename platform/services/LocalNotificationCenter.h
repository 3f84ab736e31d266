#pragma once
// The app's local notifications: schedule, list, cancel, deliver, and the icon badge number.
//
// The schedule lives in one JSON file in the app data folder ("LocalNotifications.json"), written
// after every change (temporary file, then rename), so it survives a restart. A missing file is an
// empty schedule; a corrupt one, or one over the size cap of outside JSON, reads as empty too,
// with an error in the log. Entries with a value of the wrong kind or a date out of range are
// left out (logged) and the rest kept.
//
// While the app runs, a timer on the main run loop stands at the earliest next fire date. When the
// clock passes it, each due notification is handed (as a copy) to the delivery handler on the
// main thread; a daily one is then re-armed for its next day, a one-off one is removed. Several
// days missed at once (a sleeping machine, a clock moved far ahead) deliver once. Notifications
// that came due while the app was not running are not delivered on the next start: a daily one
// moves on to its next occurrence, a one-off one is dropped (the system, not the app, would have
// shown those). The center is meant for the main thread; its methods are nevertheless safe from
// any thread, and the handler is always called without any lock held.
//
// Outside the window: while the app is not in front (its window is not the active one), each
// delivered notification is also posted on the desktop (DesktopNotifier) with the desktop title
// and its alert body; the app's own handling runs as always. A click on such a posted
// notification calls the bring-to-front handler on the main thread. While the app is not running
// at all, tarvio-reminder-agent posts the reminders from the same file.
//
// Sharing the file with that agent: every center holds a shared lock (flock) on the folder of the
// schedule (lockPath) from before it reads the file until it is destroyed. The agent takes the
// lock exclusively, without waiting, for each of its passes (read, post what came due, write
// what was shown on): it cannot while an app runs, so it neither posts nor writes then; and an
// app that starts during a pass waits for the pass to end before reading, so neither overwrites
// the other.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/services/LocalNotification.h"

namespace plat {

class DesktopNotifier;

class LocalNotificationCenter {
  public:
    using DeliveryHandler = std::function<void(const LocalNotification&)>;
    static constexpr const char* kFileName = "LocalNotifications.json";

    // The app's center, on the file in Settings::appDataDir().
    static LocalNotificationCenter& shared();

    // A center on its own file (tests; two centers on one file behave like two launches).
    explicit LocalNotificationCenter(std::string path);
    ~LocalNotificationCenter();
    LocalNotificationCenter(const LocalNotificationCenter&) = delete;
    LocalNotificationCenter& operator=(const LocalNotificationCenter&) = delete;

    // Schedules a copy and returns its identifier. A fire date that has passed already fires on
    // the next pass of the main run loop.
    std::string scheduleLocalNotification(const LocalNotification& notification);
    // The same for a daily notification whose first firing is `firstOccurrence`, an occurrence
    // of its daily repeat later than its fire date. The fire date gives the wall-clock time the
    // repeat keeps, which a time the clocks skip on the first day cannot give: a reminder at
    // 02:30 that starts on the spring-forward night is scheduled with an earlier day's 02:30 and
    // fires first as the clocks jump (03:30), then at 02:30 again. A first occurrence not later
    // than the fire date (or a notification that does not repeat daily) schedules as above.
    std::string scheduleLocalNotification(const LocalNotification& notification,
                                          const Date& firstOccurrence);
    // Copies of the scheduled notifications, in the order they were scheduled.
    std::vector<LocalNotification> scheduledLocalNotifications() const;
    // Cancels the scheduled notification the given one stands for: the one with its identifier
    // (a copy from the list or a delivered copy), else, for a notification that was never
    // scheduled itself, the first scheduled one with the same content. False when none matches.
    bool cancelLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();

    std::int64_t applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(std::int64_t number);

    // Receives every delivered notification on the main thread. Without a handler a due
    // notification still fires (and is re-armed or removed); the app just does not hear of it.
    void setDeliveryHandler(DeliveryHandler handler);

    // Delivers one scheduled notification at once, whatever its fire date (the driver's step).
    // A one-off one is removed as on a normal delivery; a daily one keeps its schedule. False
    // when there is no such notification. Call on the main thread; it delivers before returning.
    bool deliverNow(std::size_t index);
    bool deliverNow(const std::function<bool(const LocalNotification&)>& which);

    // Reads the file again (another center wrote it) and re-arms the delivery timer (needed
    // after RunLoop::reset(), which drops every timer).
    void reload();
    const std::string& path() const { return path_; }

    // ---- Outside the window ----------------------------------------------------------------
    // Whether the app is in front (its window is the active one); true until told otherwise.
    // While it is not, deliveries are also posted on the desktop.
    void setAppInFront(bool inFront);
    bool isAppInFront() const;
    // The title of posted notifications (the app sets its own; empty: the desktop shows none).
    void setDesktopTitle(std::string title);
    // Where posts go (default: DesktopNotifier::shared()); the notifier must outlive the center.
    void setDesktopNotifier(DesktopNotifier* notifier);
    // Called on the main thread when the user clicks a notification this center posted.
    void setBringToFrontHandler(std::function<void()> handler);

    // ---- The schedule file, as the center and the reminder agent share it -------------------
    struct ScheduleFile {
        std::vector<LocalNotification> notifications;  // each with its identifier
        std::int64_t badge = 0;
        // False: the file exists but does not parse or is over the size cap (left alone).
        bool readable = true;
        int dropped = 0;  // unreadable entries left out
    };
    static ScheduleFile readScheduleFile(const std::string& path);
    // Atomically (temporary file, fsync, rename); false (logged) when it could not be written.
    static bool writeScheduleFile(const std::string& path,
                                  const std::vector<LocalNotification>& list, std::int64_t badge);
    // Moves what is due at `now` on, as a delivery does: daily ones to their first occurrence
    // later than now, one-off ones out (and a daily one that no day's step takes past now). Returns
    // copies of the due ones, earliest first, as they stood (nextFireDate() = the occurrence that
    // came due).
    static std::vector<LocalNotification> moveOnDue(std::vector<LocalNotification>& list,
                                                    const Date& now);
    // The moment a scheduled notification fires next.
    static Date nextMoment(const LocalNotification& notification);
    // What the app and the agent lock: the folder the schedule file is in (see above).
    static std::string lockPath(const std::string& schedulePath);

  private:
    void loadLocked();
    bool saveLocked() const;
    void armTimerLocked();
    void fireDue();
    void deliver(const std::vector<LocalNotification>& copies);
    std::string newIdLocked();
    DesktopNotifier* wireNotifierLocked();

    std::string path_;
    mutable std::mutex mutex_;
    std::vector<LocalNotification> scheduled_;
    std::int64_t badge_ = 0;
    DeliveryHandler handler_;
    std::optional<RunLoop::TimerId> timer_;
    std::optional<double> timerAt_;
    int lockFd_ = -1;
    bool inFront_ = true;
    std::string desktopTitle_;
    DesktopNotifier* notifier_ = nullptr;
    bool notifierWired_ = false;
    std::function<void()> bringToFront_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat
