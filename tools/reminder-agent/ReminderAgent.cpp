#include "tools/reminder-agent/ReminderAgent.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DataFolder.h"
#include "platform/foundation/Settings.h"
#include "platform/services/DailyRepeat.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/LocalNotificationCenter.h"

extern char** environ;

namespace fs = std::filesystem;
using plat::Date;
using plat::LocalNotification;
using plat::LocalNotificationCenter;
using plat::strformat;
using plat::log::error;
using plat::log::info;

namespace reminder_agent {
namespace {

// The latest occurrence at or before `now` of a due notification (a daily one missed for days
// counts from its most recent day, not its first missed one).
Date latestOccurrence(const LocalNotification& n, const Date& now) {
    Date at = LocalNotificationCenter::nextMoment(n);
    if (n.repeatInterval != LocalNotification::RepeatInterval::Day) return at;
    for (int guard = 0; guard < 100000; ++guard) {
        Date next = plat::daily_repeat::nextAfterOccurrence(n.fireDate, at, n.timeZone);
        if (next > now || next <= at) break;
        at = next;
    }
    return at;
}

// Whether a reminder's end day (its "drugAlertEndDate", the first moment of that day) was over
// at `occurrence`, on the device's calendar as the app counts it.
bool endedBefore(const LocalNotification& n, const Date& occurrence) {
    auto end = n.userInfoDate("drugAlertEndDate");
    if (!end) return false;
    plat::Calendar calendar;
    return occurrence >= calendar.addingDays(calendar.startOfDay(*end), 1);
}

std::string selfDir() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

std::string appProgram(const Options& options) {
    if (!options.app.empty()) return options.app;
    const std::string dir = selfDir();
    std::error_code ec;
    if (!dir.empty() && fs::exists(fs::path(dir) / "tarvio", ec))
        return (fs::path(dir) / "tarvio").string();
    if (!dir.empty() && fs::exists(fs::path(dir) / "../../app/tarvio", ec))  // the build tree
        return fs::weakly_canonical(fs::path(dir) / "../../app/tarvio").string();
    return "tarvio";
}

// The text of the one notification that says why the schedule stays behind (%s: the folder).
constexpr const char* kCannotSaveText =
    "提醒时间表无法保存：文件夹 %s 无法写入。到时的提醒照常显示；"
    "但重新登录后，已显示过的提醒可能会再显示一次。请让该文件夹可以写入。";

class Agent {
  public:
    explicit Agent(const Options& options)
        : options_(options),
          program_(appProgram(options)),
          notifier_(plat::DesktopNotifier::sessionBusAddress()) {}

    int run();

  private:
    // An occurrence of a notification: its identifier and the moment it came due.
    using Occurrences = std::map<std::string, double>;
    struct Answer {
        std::string id;
        double occurrence = 0;
        bool shown = false;
    };

    // One pass; returns when to look again (nothing: only when the schedule changes).
    std::optional<Date> pass();
    void post(const LocalNotification& n, double occurrence);
    // Takes in the notifier's answers.
    void takeAnswers();
    void openApp(const std::string& id);

    // A descriptor closed with its owner.
    struct Fd {
        int fd = -1;
        ~Fd() {
            if (fd >= 0) ::close(fd);
        }
    };

    Options options_;
    std::string program_;
    std::string dataDir_;
    std::string schedulePath_;
    std::string lockPath_;
    int lockFd_ = -1;
    std::mutex spawnMutex_;

    // Posted, waiting for the service's answer: the schedule keeps them due meanwhile, so an
    // agent that ends now leaves them to the next one instead of losing them.
    Occurrences inFlight_;
    // Shown (or said to be impossible to show) but still due in the file, because it could not
    // be written yet: never posted twice while this agent runs.
    Occurrences handled_;
    bool cannotSaveSaid_ = false;
    // The answers, from the notifier's thread; answerFd_ (an eventfd) wakes the main loop.
    std::mutex answerMutex_;
    std::vector<Answer> answers_;
    Fd answerFd_;
    // Last, so it goes first: its thread calls into what is above until it is joined.
    plat::DesktopNotifier notifier_;
};

void Agent::openApp(const std::string& id) {
    std::lock_guard<std::mutex> guard(spawnMutex_);
    // Also while the app runs: the new start hands the reminder to the open app (which comes
    // to the front with its alert) and ends, so no second window opens on the same data.
    std::vector<std::string> words = {program_, "--notification", id};
    words.insert(words.end(), options_.appArgs.begin(), options_.appArgs.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The app gets the usual signal dispositions and mask, not the agent's.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program_.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        error(
            strformat("Reminder agent: cannot start %s (%s)", program_.c_str(), std::strerror(rc)));
    else
        info(strformat("Reminder agent: opened %s for %s (process %d)", program_.c_str(),
                       id.c_str(), static_cast<int>(pid)));
}

void Agent::post(const LocalNotification& n, double occurrence) {
    const std::string id = n.scheduleId();
    info(strformat("Reminder agent: posting %s", id.c_str()));
    const bool handedOver = notifier_.post(kTitle, n.alertBody, !n.soundName.empty(), id,
                                           [this, id, occurrence](bool taken) {
                                               {
                                                   std::lock_guard<std::mutex> lock(answerMutex_);
                                                   answers_.push_back({id, occurrence, taken});
                                               }
                                               const std::uint64_t one = 1;
                                               (void)::write(answerFd_.fd, &one, sizeof one);
                                           });
    if (handedOver)
        inFlight_[id] = occurrence;
    else
        handled_[id] = occurrence;  // no bus at all: the notifier said so; nothing to wait for
}

void Agent::takeAnswers() {
    std::uint64_t count = 0;
    (void)::read(answerFd_.fd, &count, sizeof count);
    std::vector<Answer> answers;
    {
        std::lock_guard<std::mutex> lock(answerMutex_);
        answers.swap(answers_);
    }
    for (const auto& a : answers) {
        auto it = inFlight_.find(a.id);
        if (it != inFlight_.end() && it->second == a.occurrence) inFlight_.erase(it);
        if (!a.shown)
            error(
                strformat("Reminder agent: %s could not be shown: no notification service took "
                          "it",
                          a.id.c_str()));
        handled_[a.id] = a.occurrence;
    }
}

std::optional<Date> Agent::pass() {
    const Date now = Date::now();
    takeAnswers();
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // The app runs and delivers itself; look again later (its exit wakes us sooner).
        return now.addingTimeInterval(options_.recheckSeconds);
    }
    auto file = LocalNotificationCenter::readScheduleFile(schedulePath_);
    std::optional<Date> next;
    if (file.readable) {
        // The schedule as it stands once everything due now is taken care of; the file follows
        // it for each due one that was shown, or that is not to be shown.
        std::vector<LocalNotification> movedOn = file.notifications;
        const auto due = LocalNotificationCenter::moveOnDue(movedOn, now);
        enum class Step { Keep, MoveOn, Remove };
        std::map<std::string, Step> steps;
        Occurrences stillDue;
        for (const auto& n : due) {
            const std::string id = n.scheduleId();
            const Date at = latestOccurrence(n, now);
            const double occurrence = at.timeIntervalSince1970();
            stillDue[id] = occurrence;
            if (endedBefore(n, at)) {
                // A reminder whose end day is over is not shown again: it leaves the schedule,
                // as the app's start-up takes it out (one on its end day is shown, and the app
                // ends it when it answers the click).
                info(strformat("Reminder agent: %s ended before this time; cancelled", id.c_str()));
                steps[id] = Step::Remove;
                continue;
            }
            if (auto h = handled_.find(id); h != handled_.end() && h->second == occurrence) {
                steps[id] = Step::MoveOn;
                continue;
            }
            if (auto f = inFlight_.find(id); f != inFlight_.end() && f->second == occurrence) {
                steps[id] = Step::Keep;
                continue;
            }
            const double late = now.timeIntervalSinceDate(at);
            if (late >= kMissedLimitSeconds) {
                info(strformat("Reminder agent: %s missed by %.0f minutes; not posted", id.c_str(),
                               late / 60));
                steps[id] = Step::MoveOn;
                continue;
            }
            // Moved on only once the desktop took it (or could not): see takeAnswers().
            post(n, occurrence);
            steps[id] = inFlight_.count(id) ? Step::Keep : Step::MoveOn;
        }
        // What this pass finds no longer due was written on (or changed by the app).
        std::erase_if(handled_, [&](const auto& h) {
            auto d = stillDue.find(h.first);
            return d == stillDue.end() || d->second != h.second;
        });

        bool changed = false;
        std::vector<LocalNotification> target;
        for (const auto& n : file.notifications) {
            auto step = steps.find(n.scheduleId());
            if (step == steps.end() || step->second == Step::Keep) {
                target.push_back(n);
                continue;
            }
            changed = true;
            if (step->second == Step::Remove) continue;
            auto later = std::find_if(movedOn.begin(), movedOn.end(), [&](const auto& m) {
                return m.scheduleId() == n.scheduleId();
            });
            if (later != movedOn.end()) target.push_back(*later);
        }
        if (changed) {
            if (LocalNotificationCenter::writeScheduleFile(schedulePath_, target, file.badge)) {
                cannotSaveSaid_ = false;
            } else if (!cannotSaveSaid_) {
                // What was shown is remembered above while this agent runs; the user hears once
                // why the schedule stays behind (the app is not running to say it).
                cannotSaveSaid_ = true;
                error(
                    strformat("Reminder agent: the schedule in %s cannot be written; what "
                              "comes due is shown once and remembered until the agent ends",
                              dataDir_.c_str()));
                notifier_.post(kTitle, strformat(kCannotSaveText, dataDir_.c_str()), false, "");
            }
        }
        // The next wake follows the schedule as moved on, written or not: what waits for the
        // desktop's answer wakes us with that answer.
        for (const auto& n : movedOn) {
            Date at = LocalNotificationCenter::nextMoment(n);
            if (!next || at < *next) next = at;
        }
    }
    ::flock(lockFd_, LOCK_UN);
    return next;
}

int Agent::run() {
    dataDir_ = options_.dataDir.empty() ? plat::Settings::shared().appDataDir() : options_.dataDir;
    plat::data_folder::makePrivate(dataDir_);
    schedulePath_ = (fs::path(dataDir_) / LocalNotificationCenter::kFileName).string();
    lockPath_ = LocalNotificationCenter::lockPath(schedulePath_);
    lockFd_ = ::open(lockPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0) {
        error(strformat("Reminder agent: cannot open %s (%s)", lockPath_.c_str(),
                        std::strerror(errno)));
        return 1;
    }
    answerFd_.fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (answerFd_.fd < 0) {
        error(strformat("Reminder agent: cannot set up its waits (%s)", std::strerror(errno)));
        return 1;
    }
    notifier_.setActivationHandler([this](const std::string& id) {
        if (!id.empty()) openApp(id);  // not for the note about the schedule
    });

    if (options_.once) {
        // A service that comes up late is waited for (DesktopNotifier tries again meanwhile);
        // what it took is then moved on.
        pass();
        const Date until = Date::now().addingTimeInterval(30);
        while (!inFlight_.empty() && Date::now() < until) {
            pollfd fd = {answerFd_.fd, POLLIN, 0};
            ::poll(&fd, 1, 1000);
            pass();  // takes the answers in and moves on what the desktop took
        }
        notifier_.flush(15);
        return 0;
    }

    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    int signals = ::signalfd(-1, &stops, SFD_CLOEXEC);
    int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    int timer = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (signals < 0 || watch < 0 || timer < 0) {
        error(strformat("Reminder agent: cannot set up its waits (%s)", std::strerror(errno)));
        return 1;
    }
    const bool watching = ::inotify_add_watch(watch, dataDir_.c_str(),
                                              IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MOVED_TO |
                                                  IN_MOVED_FROM | IN_DELETE) >= 0;
    if (!watching)
        error(strformat("Reminder agent: cannot watch %s (%s); looking every %.0f s",
                        dataDir_.c_str(), std::strerror(errno), options_.recheckSeconds));
    info(strformat("Reminder agent: watching %s", schedulePath_.c_str()));

    for (;;) {
        std::optional<Date> wake = pass();
        if (!watching) {
            Date latest = Date::now().addingTimeInterval(options_.recheckSeconds);
            if (!wake || latest < *wake) wake = latest;
        }
        // With nothing scheduled the timer still stands (a year ahead), so a clock that is set
        // wakes us all the same.
        double at = wake ? wake->timeIntervalSince1970()
                         : Date::now().timeIntervalSince1970() + 365 * 86400.0;
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(std::floor(at));
        when.it_value.tv_nsec = static_cast<long>((at - std::floor(at)) * 1e9);
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
        if (::timerfd_settime(timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) !=
            0)
            error(strformat("Reminder agent: cannot set its timer (%s)", std::strerror(errno)));

        bool again = false;
        while (!again) {
            pollfd fds[4] = {{signals, POLLIN, 0},
                             {watch, POLLIN, 0},
                             {timer, POLLIN, 0},
                             {answerFd_.fd, POLLIN, 0}};
            int n = ::poll(fds, 4, -1);
            if (n < 0) {
                if (errno == EINTR) continue;
                error(strformat("Reminder agent: poll failed (%s)", std::strerror(errno)));
                return 1;
            }
            if (fds[0].revents & POLLIN) {
                info("Reminder agent: stopping");
                return 0;
            }
            if (fds[1].revents & POLLIN) {
                alignas(inotify_event) char buf[4096];
                ssize_t len;
                while ((len = ::read(watch, buf, sizeof buf)) > 0) {
                    for (char* p = buf; p < buf + len;) {
                        auto* ev = reinterpret_cast<inotify_event*>(p);
                        std::string name = ev->len ? ev->name : "";
                        // The schedule changed, or the folder itself was closed (an app that
                        // ends lets go of its lock so).
                        const bool rewritten =
                            ev->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE);
                        if ((name == LocalNotificationCenter::kFileName && rewritten) ||
                            (name.empty() && (ev->mask & IN_CLOSE_NOWRITE)) ||
                            (ev->mask & IN_Q_OVERFLOW))
                            again = true;
                        p += sizeof(inotify_event) + ev->len;
                    }
                }
            }
            if (fds[2].revents & POLLIN) {
                std::uint64_t ticks = 0;
                // ECANCELED: the clock was set; either way the schedule is looked at again.
                (void)::read(timer, &ticks, sizeof ticks);
                again = true;
            }
            // The desktop answered a post: what it took (or could not show) is moved on.
            if (fds[3].revents & POLLIN) again = true;
        }
    }
}

}  // namespace

int run(const Options& options) {
    // Stopping signals are read from a signalfd, so they are blocked before any thread exists
    // (the notifier's inherits the mask). Children are reaped by the kernel.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    ::signal(SIGCHLD, SIG_IGN);
    Agent agent(options);
    return agent.run();
}

}  // namespace reminder_agent
