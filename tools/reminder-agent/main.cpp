// tarvio-reminder-agent: posts the app's reminders on the desktop while the app is not running
// (ReminderAgent.h). Started at login by its XDG autostart entry.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/reminder-agent/ReminderAgent.h"

namespace {

// Prints the option summary to `out`: to stdout for --help, which then exits 0, and to stderr
// after an unknown option, which exits 2.
void usage(FILE* out) {
    std::fprintf(
        out,
        "usage: tarvio-reminder-agent [--data-dir DIR] [--app PROGRAM] [--app-arg ARG]...\n"
        "                             [--recheck SECONDS] [--once]\n"
        "  Shows Tarvio's medication reminders on the desktop while the app is not running.\n"
        "  --data-dir DIR: the app's data folder (default TARVIO_HOME, else\n"
        "  ~/.local/share/tarvio). --app PROGRAM: what a click on a reminder starts (default:\n"
        "  the tarvio next to this program, else tarvio on the PATH), with --notification ID\n"
        "  and each --app-arg after it. --recheck SECONDS (0.1 to 3600, default 60): how often\n"
        "  to look again while the app runs. --once: one look at the schedule, then exit.\n"
        "  The session bus is DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus.\n");
}

}  // namespace

// Options are read left to right: a repeated --data-dir, --app or --recheck keeps its last value,
// each --app-arg is appended in order, and any bad option ends the program with 2 before the agent
// starts.
int main(int argc, char** argv) {
    reminder_agent::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value and advances i past it, so the loop does not read
        // it as an option; a value is never checked for a leading dash, so "--app --once" sets the
        // app to "--once".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tarvio-reminder-agent: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--once") {
            options.once = true;
        } else if (a == "--data-dir") {
            if (!value(options.dataDir)) return 2;
        } else if (a == "--app") {
            if (!value(options.app)) return 2;
        } else if (a == "--app-arg") {
            if (!value(v)) return 2;
            options.appArgs.push_back(v);
        } else if (a == "--recheck") {
            if (!value(v)) return 2;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // Rejects text with no number or with anything after it ("5s"), and anything outside
            // 0.1 to 3600; the negated form also rejects NaN, since every comparison with it is
            // false.
            if (end == v.c_str() || *end || !(s >= 0.1 && s <= 3600)) {
                std::fprintf(stderr,
                             "tarvio-reminder-agent: --recheck wants seconds from 0.1 to 3600, "
                             "not \"%s\"\n",
                             v.c_str());
                return 2;
            }
            options.recheckSeconds = s;
        } else {
            std::fprintf(stderr, "tarvio-reminder-agent: unknown option %s\n", a.c_str());
            usage(stderr);
            return 2;
        }
    }
    return reminder_agent::run(options);
}
