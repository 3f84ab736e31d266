/*
 * Keeps the app's schedule of local notifications in memory and in a JSON file, fires them from a
 * timer on the main run loop, and posts them on the desktop while the app is not in front. Every
 * change follows the same path under mutex_: edit scheduled_, write the whole file with
 * saveLocked, then re-aim the single timer at the earliest fire moment with armTimerLocked. When
 * the timer fires, moveOnDue splits out the due copies and moves the schedule on, and deliver
 * hands those copies to the handler and the notifier with no lock held. The constructor takes a
 * shared flock on the schedule's folder before its first read and the destructor releases it; a
 * weak flag lets desktop clicks that arrive late see that the center is gone.
 */
#include "platform/services/LocalNotificationCenter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/Clock.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/Settings.h"
#include "platform/services/DailyRepeat.h"
#include "platform/services/DesktopNotifier.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

// Written as "version" into every file; readScheduleFile does not check it.
constexpr int kFileVersion = 1;

// Entries read from the file or scheduled here always have nextFireDate_ set, so the fallback to
// fireDate only applies to copies that were never scheduled.
Date fireMoment(const LocalNotification& n) {
    return n.nextFireDate().value_or(n.fireDate);
}

// Draws 16 hex digits from a per-thread generator seeded once, and draws again until no entry in
// `taken` uses the identifier.
std::string randomId(const std::vector<LocalNotification>& taken) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    for (;;) {
        std::string id = strformat("%016llx", static_cast<unsigned long long>(rng()));
        bool used = std::any_of(taken.begin(), taken.end(),
                                [&](const LocalNotification& n) { return n.scheduleId() == id; });
        if (!used) return id;
    }
}

// An entry written without an identifier (by hand, or by another program) gets one made from
// its content, so every read of the same file names it the same: whoever tracks an entry
// between two reads (the agent waiting for the desktop's answer) finds it again.
std::string derivedId(const nlohmann::json& item, const std::vector<LocalNotification>& taken) {
    // The hash covers the entry's whole JSON text, so an entry keeps the same identifier across
    // reads only while its content and the identifiers ahead of it stay the same.
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : item.dump()) hash = (hash ^ c) * 1099511628211ull;
    // On a collision the hash is stepped by one: two identical entries get hash and hash+1, in
    // file order.
    for (unsigned n = 0;; ++n) {
        std::string id = strformat("%016llx", static_cast<unsigned long long>(hash + n));
        bool used = std::any_of(taken.begin(), taken.end(),
                                [&](const LocalNotification& t) { return t.scheduleId() == id; });
        if (!used) return id;
    }
}

}  // namespace

// A function-local static, built on the first call from the app data folder in Settings and kept
// until the program exits.
LocalNotificationCenter& LocalNotificationCenter::shared() {
    static LocalNotificationCenter center(
        (fs::path(Settings::shared().appDataDir()) / kFileName).string());
    return center;
}

// A bare file name has an empty parent, so "LocalNotifications.json" locks "." (the working
// folder).
std::string LocalNotificationCenter::lockPath(const std::string& schedulePath) {
    fs::path folder = fs::path(schedulePath).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Public so the reminder agent judges due entries the same way the center does.
Date LocalNotificationCenter::nextMoment(const LocalNotification& notification) {
    return fireMoment(notification);
}

LocalNotificationCenter::LocalNotificationCenter(std::string path) : path_(std::move(path)) {
    RunLoop::main();  // the loop must outlive the center, whose timer it holds
    // Held until the center goes: the reminder agent leaves the file (and the posting) to a
    // running app, and a pass of the agent that is under way ends before we read.
    const std::string lock = lockPath(path_);
    // The folder is opened read-only because flock needs only a descriptor. If the open fails, the
    // center runs without the lock and only logs the failure.
    lockFd_ = ::open(lock.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0) {
        log::error(strformat("Local notifications: cannot open %s (%s)", lock.c_str(),
                             std::strerror(errno)));
    } else {
        // Blocks while the agent holds its exclusive lock, and retries when a signal interrupts
        // the wait.
        while (::flock(lockFd_, LOCK_SH) != 0 && errno == EINTR) {
        }
    }
    // The lock is held for loading and arming, so no other thread sees a half-loaded schedule.
    std::lock_guard<std::mutex> guard(mutex_);
    loadLocked();
    armTimerLocked();
}

// Clearing *alive_ under the lock stops any click that is already posted to the run loop from
// using this center.
LocalNotificationCenter::~LocalNotificationCenter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        *alive_ = false;
        if (timer_) RunLoop::main().cancel(*timer_);
    }
    // Detached outside mutex_, so a notifier that is calling back at that moment cannot deadlock
    // against it.
    if (notifierWired_ && notifier_) notifier_->setActivationHandler(nullptr);
    // Closing the descriptor drops the flock, which lets the agent take over the file.
    if (lockFd_ >= 0) ::close(lockFd_);
}

LocalNotificationCenter::ScheduleFile LocalNotificationCenter::readScheduleFile(
    const std::string& path) {
    ScheduleFile file;
    std::ifstream in(path, std::ios::binary);
    if (!in) return file;  // no schedule yet
    // Returns the schedule as it stands at that point, which is empty, marked unreadable.
    auto unreadable = [&](const std::string& why) {
        log::error(
            strformat("Local notifications: the schedule file %s is unreadable (%s); "
                      "starting with an empty schedule",
                      path.c_str(), why.c_str()));
        file.readable = false;
        return file;
    };
    // Capped as every JSON the app reads from outside: a huge file is refused before it is read
    // (its size told as the JSON reader tells it), and at most one byte over the cap is read
    // should it grow meanwhile.
    std::error_code ec;
    // If the size cannot be read, ec is set and the check is skipped; the read loop below still
    // stops once the text passes the cap.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > json_input::kMaxBytes) {
        return unreadable(strformat("JSON text of %ju bytes, over the limit of %zu", size,
                                    json_input::kMaxBytes));
    }
    std::string text;
    char chunk[64 * 1024];
    while (text.size() <= json_input::kMaxBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    std::string why = "not a dictionary";
    std::optional<nlohmann::json> parsed = readJsonInput(text, &why);
    if (!parsed || !parsed->is_object()) return unreadable(why);
    const nlohmann::json& root = *parsed;
    // A float, a string or any other kind of value leaves the badge at 0 without a log entry.
    if (auto b = root.find("applicationIconBadgeNumber"); b != root.end()) {
        // Any 64-bit count; one past it (or not a whole number) counts as no badge.
        if (b->is_number_unsigned() && b->get<std::uint64_t>() > INT64_MAX)
            log::error(
                "Local notifications: the badge number in the schedule file is out of "
                "range; ignoring it");
        else if (b->is_number_integer())
            file.badge = b->get<std::int64_t>();
    }
    auto list = root.find("notifications");
    // A missing list means no notifications at all. Only a list of the wrong kind is logged.
    if (list == root.end() || !list->is_array()) {
        if (list != root.end())
            log::error("Local notifications: the schedule file holds no list; ignoring it");
        return file;
    }
    for (const auto& item : *list) {
        auto n = LocalNotification::fromJson(item);
        if (!n) {
            ++file.dropped;
            continue;
        }
        // Identifiers already handed out in this read are passed in as taken, so a derived
        // identifier cannot collide with an earlier entry.
        if (n->scheduleId_.empty()) n->scheduleId_ = derivedId(item, file.notifications);
        // An entry without a next fire date fires next at its fire date.
        if (!n->nextFireDate_) n->nextFireDate_ = n->fireDate;
        file.notifications.push_back(std::move(*n));
    }
    if (file.dropped > 0)
        log::error(
            strformat("Local notifications: %d unreadable entries dropped from %s (a "
                      "value of the wrong kind, or a date outside the years 1 to 9999)",
                      file.dropped, path.c_str()));
    return file;
}

bool LocalNotificationCenter::writeScheduleFile(const std::string& path,
                                                const std::vector<LocalNotification>& list,
                                                std::int64_t badge) {
    // Identifiers and next fire dates travel inside each entry's toJson, so the next read finds
    // the same entries again.
    nlohmann::json items = nlohmann::json::array();
    for (const auto& n : list) items.push_back(n.toJson());
    nlohmann::json root = {{"version", kFileVersion},
                           {"applicationIconBadgeNumber", badge},
                           {"notifications", std::move(items)}};
    // Whole or not at all: a crash or a full disk leaves the previous schedule.
    auto written = file::writeAtomically(path, root.dump(2) + "\n");
    if (!written) log::error("Local notifications: " + written.error);
    return written.ok;
}

std::vector<LocalNotification> LocalNotificationCenter::moveOnDue(
    std::vector<LocalNotification>& list, const Date& now) {
    // Copies are taken before anything moves, so each returned copy still carries the occurrence
    // that came due.
    std::vector<LocalNotification> due;
    for (const auto& n : list)
        if (fireMoment(n) <= now) due.push_back(n);
    // stable_sort keeps schedule order for entries due at the same moment.
    std::stable_sort(due.begin(), due.end(),
                     [](const LocalNotification& a, const LocalNotification& b) {
                         return fireMoment(a) < fireMoment(b);
                     });
    for (auto& n : list) {
        // Only daily entries that are due are moved on. A daily fire date of day 1 08:00 checked
        // at day 3 09:00 goes to day 4 08:00, and the missed days come back as a single due copy.
        if (fireMoment(n) > now || n.repeatInterval != LocalNotification::RepeatInterval::Day)
            continue;
        n.nextFireDate_ = daily_repeat::firstLaterThan(n.fireDate, fireMoment(n), now, n.timeZone);
    }
    // Removes the one-off entries that are due, and any daily entry that firstLaterThan left at or
    // before now.
    std::erase_if(list, [&](const LocalNotification& n) { return fireMoment(n) <= now; });
    return due;
}

void LocalNotificationCenter::loadLocked() {
    // Cleared first, so a reload drops what the earlier file held.
    scheduled_.clear();
    badge_ = 0;
    ScheduleFile file = readScheduleFile(path_);
    scheduled_ = std::move(file.notifications);
    badge_ = file.badge;

    // What came due while the app was not running is not delivered now: daily ones move on to
    // their next occurrence, one-off ones are gone (the reminder agent posts those).
    bool changed = file.dropped > 0;
    if (!moveOnDue(scheduled_, Date::now()).empty()) changed = true;
    if (changed && !saveLocked())
        log::error(strformat("Local notifications: could not write %s", path_.c_str()));
}

bool LocalNotificationCenter::saveLocked() const {
    // No file reads as an empty schedule without a badge: clearing what was never written (a
    // first launch cancels everything) writes nothing, and syncs nothing to disk.
    std::error_code ec;
    // ec is checked so that an exists() that cannot tell is not taken as "no file".
    if (scheduled_.empty() && badge_ == 0 && !std::filesystem::exists(path_, ec) && !ec)
        return true;
    return writeScheduleFile(path_, scheduled_, badge_);
}

void LocalNotificationCenter::armTimerLocked() {
    // Stays empty when nothing is scheduled, and the timer is then removed.
    std::optional<double> earliest;
    for (const auto& n : scheduled_) {
        const double at = fireMoment(n).timeIntervalSince1970();
        if (!earliest || at < *earliest) earliest = at;
    }
    RunLoop& loop = RunLoop::main();
    // Keeps the current timer when it is still pending for the same moment, so a change that
    // leaves the earliest entry alone does not reset it.
    if (timer_ && earliest && timerAt_ == earliest && loop.isScheduled(*timer_)) return;
    if (timer_) loop.cancel(*timer_);
    timer_.reset();
    timerAt_.reset();
    if (!earliest) return;
    timerAt_ = earliest;
    // The delay is the earliest fire moment minus Clock::now(); a moment that has already passed
    // gives a delay of zero or less.
    timer_ = loop.schedule(*earliest - Clock::now(), [this] { fireDue(); });
}

std::string LocalNotificationCenter::newIdLocked() {
    return randomId(scheduled_);
}

std::string LocalNotificationCenter::scheduleLocalNotification(
    const LocalNotification& notification) {
    return scheduleLocalNotification(notification, notification.fireDate);
}

std::string LocalNotificationCenter::scheduleLocalNotification(
    const LocalNotification& notification, const Date& firstOccurrence) {
    std::lock_guard<std::mutex> lock(mutex_);
    LocalNotification copy = notification;
    // The identifier comes from the center, never from the caller, so a copy that was handed out
    // cannot be scheduled twice under one identifier.
    copy.scheduleId_ = newIdLocked();
    // Example: a daily 02:30 fire date on day 1 with a first occurrence of day 2 03:30 fires first
    // at day 2 03:30. Any other case starts at the fire date.
    const bool later = copy.repeatInterval == LocalNotification::RepeatInterval::Day &&
                       firstOccurrence > copy.fireDate;
    copy.nextFireDate_ = later ? firstOccurrence : copy.fireDate;
    scheduled_.push_back(copy);
    if (!saveLocked())
        log::error(strformat("Local notifications: could not write %s", path_.c_str()));
    armTimerLocked();
    return copy.scheduleId_;
}

std::vector<LocalNotification> LocalNotificationCenter::scheduledLocalNotifications() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy is returned, so callers can look through it without holding mutex_.
    return scheduled_;
}

bool LocalNotificationCenter::cancelLocalNotification(const LocalNotification& notification) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = scheduled_.end();
    // A non-empty identifier is matched only by identifier and never by content.
    if (!notification.scheduleId_.empty()) {
        // A copy that came from the schedule stands only for its own original: once that is
        // gone, a look-alike must not be cancelled in its place.
        it = std::find_if(scheduled_.begin(), scheduled_.end(), [&](const LocalNotification& n) {
            return n.scheduleId_ == notification.scheduleId_;
        });
    } else {
        // Only the first match by content is removed, even if several entries have the same
        // content.
        it = std::find_if(scheduled_.begin(), scheduled_.end(),
                          [&](const LocalNotification& n) { return n.sameContent(notification); });
    }
    if (it == scheduled_.end()) return false;
    // At most one entry is removed per call.
    scheduled_.erase(it);
    if (!saveLocked())
        log::error(strformat("Local notifications: could not write %s", path_.c_str()));
    armTimerLocked();
    return true;
}

void LocalNotificationCenter::cancelAllLocalNotifications() {
    std::lock_guard<std::mutex> lock(mutex_);
    scheduled_.clear();
    if (!saveLocked())
        log::error(strformat("Local notifications: could not write %s", path_.c_str()));
    armTimerLocked();
}

std::int64_t LocalNotificationCenter::applicationIconBadgeNumber() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return badge_;
}

// Writes only when the number changes. The timer is left alone because the badge does not affect
// it.
void LocalNotificationCenter::setApplicationIconBadgeNumber(std::int64_t number) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (badge_ == number) return;
    badge_ = number;
    if (!saveLocked())
        log::error(strformat("Local notifications: could not write %s", path_.c_str()));
}

void LocalNotificationCenter::setDeliveryHandler(DeliveryHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

// The timer has already fired, so it is forgotten before arming. armTimerLocked then schedules a
// new one instead of keeping or cancelling the spent one.
void LocalNotificationCenter::fireDue() {
    std::vector<LocalNotification> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        timer_.reset();
        timerAt_.reset();
        due = moveOnDue(scheduled_, Date::now());
        // The file is written only when something moved, so a timer that finds nothing due leaves
        // the file as it is.
        if (!due.empty() && !saveLocked())
            log::error(strformat("Local notifications: could not write %s", path_.c_str()));
        armTimerLocked();
    }
    // Delivered after the lock is released, because the handler may call back into the center and
    // mutex_ is not recursive.
    deliver(due);
}

void LocalNotificationCenter::deliver(const std::vector<LocalNotification>& copies) {
    if (copies.empty()) return;
    if (!RunLoop::main().isMainThread()) {
        // The copies are captured by value, because the caller's vector may be gone by the time
        // the posted call runs.
        RunLoop::main().post([this, copies] { deliver(copies); });
        return;
    }
    for (const auto& copy : copies) {
        DeliveryHandler handler;
        DesktopNotifier* notifier = nullptr;
        std::string title;
        {
            // The handler, notifier and title are read fresh for each copy, so a handler that
            // changes them affects the copies after it.
            std::lock_guard<std::mutex> lock(mutex_);
            handler = handler_;
            if (!inFront_) {
                notifier = wireNotifierLocked();
                title = desktopTitle_;
            }
        }
        // Not in front: the desktop shows it as the phone's system would; the app's own answer
        // (its alert) waits in the app for the user's return.
        if (notifier)
            notifier->post(title, copy.alertBody, !copy.soundName.empty(), copy.scheduleId_);
        log::debug(strformat("Local notifications: delivering %s", copy.scheduleId_.c_str()));
        if (handler) handler(copy);
    }
}

bool LocalNotificationCenter::deliverNow(std::size_t index) {
    std::size_t seen = 0;
    // The predicate counts the calls it gets, so index 1 picks the second entry in scheduled
    // order.
    return deliverNow([&](const LocalNotification&) { return seen++ == index; });
}

bool LocalNotificationCenter::deliverNow(
    const std::function<bool(const LocalNotification&)>& which) {
    if (!which) return false;
    // The choice is made on copies, without the lock, so it may look at the center itself.
    std::string id;
    // The predicate sees only a snapshot. The entry is looked up again by identifier under the
    // lock, because the schedule may have changed in the meantime.
    for (const auto& n : scheduledLocalNotifications()) {
        if (which(n)) {
            id = n.scheduleId_;
            break;
        }
    }
    if (id.empty()) return false;
    LocalNotification copy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                               [&](const LocalNotification& n) { return n.scheduleId_ == id; });
        if (it == scheduled_.end()) return false;
        copy = *it;
        // A daily entry keeps its nextFireDate_, so its regular firing still comes at the time it
        // was set for.
        if (it->repeatInterval != LocalNotification::RepeatInterval::Day) {
            scheduled_.erase(it);
            if (!saveLocked())
                log::error(strformat("Local notifications: could not write %s", path_.c_str()));
            armTimerLocked();
        }
    }
    deliver({copy});
    return true;
}

void LocalNotificationCenter::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reloading does not take the folder lock again, since the lock taken in the constructor is
    // still held.
    loadLocked();
    armTimerLocked();
}

}  // namespace plat

namespace plat {

DesktopNotifier* LocalNotificationCenter::wireNotifierLocked() {
    // The default notifier is picked the first time it is needed, so a test can call
    // setDesktopNotifier before any delivery.
    if (!notifier_) notifier_ = &DesktopNotifier::shared();
    if (!notifierWired_) {
        notifierWired_ = true;
        std::weak_ptr<bool> alive = alive_;
        // The activation handler is installed once for each notifier. The notifier may call it on
        // any thread, so the work is moved to the main run loop.
        notifier_->setActivationHandler([this, alive](const std::string& id) {
            RunLoop::main().post([this, alive, id] {
                auto living = alive.lock();
                // lock() fails once the center is destroyed, and *living is false while the
                // destructor runs.
                if (!living || !*living) return;
                std::function<void()> bring;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // The handler is copied under the lock and called after it is released, so
                    // bringing the app to front can call setAppInFront without deadlocking.
                    bring = bringToFront_;
                }
                log::info(strformat("Local notifications: %s clicked on the desktop", id.c_str()));
                if (bring) bring();
            });
        });
    }
    return notifier_;
}

void LocalNotificationCenter::setAppInFront(bool inFront) {
    std::lock_guard<std::mutex> lock(mutex_);
    inFront_ = inFront;
}

bool LocalNotificationCenter::isAppInFront() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFront_;
}

void LocalNotificationCenter::setDesktopTitle(std::string title) {
    std::lock_guard<std::mutex> lock(mutex_);
    desktopTitle_ = std::move(title);
}

void LocalNotificationCenter::setDesktopNotifier(DesktopNotifier* notifier) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a notifier that this center wired, and that is being replaced by a different one, loses
    // its click handler.
    if (notifierWired_ && notifier_ && notifier_ != notifier)
        notifier_->setActivationHandler(nullptr);
    notifier_ = notifier;
    // The next delivery that happens while the app is not in front wires the new notifier.
    notifierWired_ = false;
}

void LocalNotificationCenter::setBringToFrontHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    bringToFront_ = std::move(handler);
}

}  // namespace plat
