#include "platform/services/LocalNotificationCenter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/Clock.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Settings.h"
#include "platform/services/DailyRepeat.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

constexpr int kFileVersion = 1;

Date fireMoment(const LocalNotification& n) {
    return n.nextFireDate().value_or(n.fireDate);
}

}  // namespace

LocalNotificationCenter& LocalNotificationCenter::shared() {
    static LocalNotificationCenter center(
        (fs::path(Settings::shared().appDataDir()) / kFileName).string());
    return center;
}

LocalNotificationCenter::LocalNotificationCenter(std::string path) : path_(std::move(path)) {
    RunLoop::main();  // the loop must outlive the center, whose timer it holds
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    armTimerLocked();
}

LocalNotificationCenter::~LocalNotificationCenter() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (timer_) RunLoop::main().cancel(*timer_);
}

void LocalNotificationCenter::loadLocked() {
    scheduled_.clear();
    badge_ = 0;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // no schedule yet
    std::stringstream buf;
    buf << in.rdbuf();
    nlohmann::json root = nlohmann::json::parse(buf.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        log::error(
            strformat("Local notifications: the schedule file %s is unreadable; starting "
                      "with an empty schedule",
                      path_.c_str()));
        return;
    }
    if (auto b = root.find("applicationIconBadgeNumber"); b != root.end() && b->is_number_integer())
        badge_ = b->get<std::int64_t>();
    auto list = root.find("notifications");
    if (list == root.end() || !list->is_array()) {
        if (list != root.end())
            log::error("Local notifications: the schedule file holds no list; ignoring it");
        return;
    }
    int dropped = 0;
    for (const auto& item : *list) {
        auto n = LocalNotification::fromJson(item);
        if (!n) {
            ++dropped;
            continue;
        }
        if (n->scheduleId_.empty()) n->scheduleId_ = newIdLocked();
        if (!n->nextFireDate_) n->nextFireDate_ = n->fireDate;
        scheduled_.push_back(std::move(*n));
    }
    if (dropped > 0)
        log::error(strformat("Local notifications: %d unreadable entries dropped from %s", dropped,
                             path_.c_str()));

    // What came due while the app was not running is not delivered now: daily ones move on to
    // their next occurrence, one-off ones are gone.
    const Date now = Date::now();
    bool changed = dropped > 0;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (fireMoment(*it) > now) {
            ++it;
            continue;
        }
        changed = true;
        if (it->repeatInterval == LocalNotification::RepeatInterval::Day) {
            it->nextFireDate_ =
                daily_repeat::firstLaterThan(it->fireDate, fireMoment(*it), now, it->timeZone);
            ++it;
        } else {
            it = scheduled_.erase(it);
        }
    }
    if (changed && !saveLocked())
        log::error(strformat("Local notifications: could not write %s", path_.c_str()));
}

bool LocalNotificationCenter::saveLocked() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : scheduled_) list.push_back(n.toJson());
    nlohmann::json root = {{"version", kFileVersion},
                           {"applicationIconBadgeNumber", badge_},
                           {"notifications", std::move(list)}};
    // Whole or not at all: a crash or a full disk leaves the previous schedule.
    auto written = file::writeAtomically(path_, root.dump(2) + "\n");
    if (!written) log::error("Local notifications: " + written.error);
    return written.ok;
}

void LocalNotificationCenter::armTimerLocked() {
    std::optional<double> earliest;
    for (const auto& n : scheduled_) {
        const double at = fireMoment(n).timeIntervalSince1970();
        if (!earliest || at < *earliest) earliest = at;
    }
    RunLoop& loop = RunLoop::main();
    if (timer_ && earliest && timerAt_ == earliest && loop.isScheduled(*timer_)) return;
    if (timer_) loop.cancel(*timer_);
    timer_.reset();
    timerAt_.reset();
    if (!earliest) return;
    timerAt_ = earliest;
    timer_ = loop.schedule(*earliest - Clock::now(), [this] { fireDue(); });
}

std::string LocalNotificationCenter::newIdLocked() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    for (;;) {
        std::string id = strformat("%016llx", static_cast<unsigned long long>(rng()));
        bool taken = std::any_of(scheduled_.begin(), scheduled_.end(),
                                 [&](const LocalNotification& n) { return n.scheduleId_ == id; });
        if (!taken) return id;
    }
}

std::string LocalNotificationCenter::scheduleLocalNotification(
    const LocalNotification& notification) {
    std::lock_guard<std::mutex> lock(mutex_);
    LocalNotification copy = notification;
    copy.scheduleId_ = newIdLocked();
    copy.nextFireDate_ = copy.fireDate;
    scheduled_.push_back(copy);
    if (!saveLocked())
        log::error(strformat("Local notifications: could not write %s", path_.c_str()));
    armTimerLocked();
    return copy.scheduleId_;
}

std::vector<LocalNotification> LocalNotificationCenter::scheduledLocalNotifications() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return scheduled_;
}

bool LocalNotificationCenter::cancelLocalNotification(const LocalNotification& notification) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = scheduled_.end();
    if (!notification.scheduleId_.empty()) {
        // A copy that came from the schedule stands only for its own original: once that is
        // gone, a look-alike must not be cancelled in its place.
        it = std::find_if(scheduled_.begin(), scheduled_.end(), [&](const LocalNotification& n) {
            return n.scheduleId_ == notification.scheduleId_;
        });
    } else {
        it = std::find_if(scheduled_.begin(), scheduled_.end(),
                          [&](const LocalNotification& n) { return n.sameContent(notification); });
    }
    if (it == scheduled_.end()) return false;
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

void LocalNotificationCenter::fireDue() {
    std::vector<LocalNotification> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        timer_.reset();
        timerAt_.reset();
        const Date now = Date::now();
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < scheduled_.size(); ++i)
            if (fireMoment(scheduled_[i]) <= now) order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return fireMoment(scheduled_[a]) < fireMoment(scheduled_[b]);
        });
        for (std::size_t i : order) due.push_back(scheduled_[i]);
        for (auto& n : scheduled_) {
            if (fireMoment(n) > now || n.repeatInterval != LocalNotification::RepeatInterval::Day)
                continue;
            n.nextFireDate_ =
                daily_repeat::firstLaterThan(n.fireDate, fireMoment(n), now, n.timeZone);
        }
        std::erase_if(scheduled_, [&](const LocalNotification& n) { return fireMoment(n) <= now; });
        if (!due.empty() && !saveLocked())
            log::error(strformat("Local notifications: could not write %s", path_.c_str()));
        armTimerLocked();
    }
    deliver(due);
}

void LocalNotificationCenter::deliver(const std::vector<LocalNotification>& copies) {
    if (copies.empty()) return;
    if (!RunLoop::main().isMainThread()) {
        RunLoop::main().post([this, copies] { deliver(copies); });
        return;
    }
    for (const auto& copy : copies) {
        DeliveryHandler handler;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            handler = handler_;
        }
        log::debug(strformat("Local notifications: delivering %s", copy.scheduleId_.c_str()));
        if (handler) handler(copy);
    }
}

bool LocalNotificationCenter::deliverNow(std::size_t index) {
    std::size_t seen = 0;
    return deliverNow([&](const LocalNotification&) { return seen++ == index; });
}

bool LocalNotificationCenter::deliverNow(
    const std::function<bool(const LocalNotification&)>& which) {
    if (!which) return false;
    // The choice is made on copies, without the lock, so it may look at the center itself.
    std::string id;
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
    loadLocked();
    armTimerLocked();
}

}  // namespace plat
