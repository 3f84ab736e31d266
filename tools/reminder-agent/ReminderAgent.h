#pragma once
// tarvio-reminder-agent: shows the app's reminders on the desktop while the app is not running.
//
// It reads the app's schedule (LocalNotifications.json in the data folder), sleeps until the
// earliest next fire date, and at that time posts each due notification on the desktop (title
// "服药提醒", the alert body, the usual sound when it has one). Once the desktop's service took
// it (or none did within the notifier's ten seconds, which the log says), the schedule moves on
// as the app would (a daily one to its next day, a one-off one out), written the way the app
// writes it; until then the file keeps it due, so an agent that ends meanwhile does not lose it.
// A schedule that cannot be written (a read-only data folder) stays behind: what comes due is
// still posted once per occurrence (remembered in memory), and one more notification tells the
// user why, once.
//
// It wakes early when the schedule file changes (inotify on the data folder), when the
// wall clock is set or jumps (a realtime timer with TFD_TIMER_CANCEL_ON_SET; a resumed machine's
// realtime timer fires at once when its time passed during the sleep), and when the app lets go
// of its lock on the data folder (it closes the folder on exit); the desktop's answer to a post
// wakes it too.
//
// An occurrence missed by less than an hour (the machine was asleep, the login came just after)
// is posted once; older ones are moved on without a post. While the app runs (it holds a lock on
// the data folder, see LocalNotificationCenter.h) the agent posts nothing and writes nothing: the
// app delivers. A click on a posted notification starts the app with --notification ID, and the app
// answers that notification as any delivery.
#include <string>
#include <vector>

namespace reminder_agent {

struct Options {
    std::string dataDir;               // empty: the app's data folder (TARVIO_HOME rules)
    std::string app;                   // the tarvio program; empty: next to this one, else PATH
    std::vector<std::string> appArgs;  // more arguments for the app after --notification ID
    double recheckSeconds = 60;        // how often to look again while the app runs
    bool once = false;                 // one pass, wait for the posts' answers, exit
};

// The desktop title of a reminder.
inline constexpr const char* kTitle = "服药提醒";
// An occurrence missed by this long or longer is not posted.
inline constexpr double kMissedLimitSeconds = 3600;

// Runs until SIGTERM / SIGINT (or after one pass with `once`); returns the exit code.
int run(const Options& options);

}  // namespace reminder_agent
