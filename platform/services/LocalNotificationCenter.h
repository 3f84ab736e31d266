#pragma once
// The app's local notifications: schedule, list, cancel, deliver, and the icon badge number.
//
// The schedule lives in one JSON file in the app data folder ("LocalNotifications.json"), written
// after every change (temporary file, then rename), so it survives a restart. A missing file is an
// empty schedule; a corrupt one reads as empty too, with an error in the log.
//
// While the app runs, a timer on the main run loop stands at the earliest next fire date. When the
// clock passes it, each due notification is handed (as a copy) to the delivery handler on the
// main thread; a daily one is then re-armed for its next day, a one-off one is removed. Several
// days missed at once (a sleeping machine, a clock moved far ahead) deliver once. Notifications
// that came due while the app was not running are not delivered on the next start: a daily one
// moves on to its next occurrence, a one-off one is dropped (the system, not the app, would have
// shown those). The center is meant for the main thread; its methods are nevertheless safe from
// any thread, and the handler is always called without any lock held.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/services/LocalNotification.h"

namespace plat {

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

  private:
    void loadLocked();
    bool saveLocked() const;
    void armTimerLocked();
    void fireDue();
    void deliver(const std::vector<LocalNotification>& copies);
    std::string newIdLocked();

    std::string path_;
    mutable std::mutex mutex_;
    std::vector<LocalNotification> scheduled_;
    std::int64_t badge_ = 0;
    DeliveryHandler handler_;
    std::optional<RunLoop::TimerId> timer_;
    std::optional<double> timerAt_;
};

}  // namespace plat
