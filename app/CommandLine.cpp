/*
 * Keeps one static table of command-line options, each with an apply callback that writes its
 * value into CommandLineOptions, plus a static table of environment variables that only feeds the
 * help text. usageText and parseCommandLine both walk the option table, so an entry added there is
 * both documented and accepted. parseCommandLine reads argv left to right and takes the next
 * argument as the value for options that name one. It stops at the first unknown option, missing
 * value or rejected value.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>

#include "platform/services/LocationSource.h"
#include "platform/window/WindowHost.h"

namespace {

// Rejects an empty string, text with no number at its start, trailing characters, and numbers
// outside (0, max]. "2" passes; "2x" fails on *end, "0" fails the range, and "nan" fails both
// comparisons. With max 8, "8" passes and "8.5" does not.
bool positiveNumber(const std::string& v, double max, double& out) {
    char* end = nullptr;
    const double n = std::strtod(v.c_str(), &end);
    // out is written only on success, so a rejected value leaves the caller's default in place,
    // such as scale's 2.
    if (v.empty() || end == v.c_str() || *end || !(n > 0 && n <= max)) return false;
    out = n;
    return true;
}

// Quotes the value in error messages, so an empty value shows as "".
std::string text(const std::string& v) {
    return "\"" + v + "\"";
}

}  // namespace

const std::vector<CommandLineOption>& commandLineOptions() {
    using plat::WindowHost;
    // Built once on first call. Its order is the order --help lists the options in.
    static const std::vector<CommandLineOption> options = {
        {"--help", "-h", "", "this text, then exit",
         [](CommandLineOptions& o, const std::string&, std::string&) { return o.help = true; }},
        {"--version", "", "", "the app's name, version and build, then exit",
         [](CommandLineOptions& o, const std::string&, std::string&) { return o.version = true; }},
        {"--headless", "", "",
         "no window: draw the first frame in memory, run the --script's steps and exit (0 when\n"
         "every step passed, 1 at the first that failed, 2 on a bad command line)",
         [](CommandLineOptions& o, const std::string&, std::string&) { return o.headless = true; }},
        {"--script", "", "FILE",
         "run the driver script FILE's steps (tap, type, wait, shot, ...; docs/driver.md), in\n"
         "the window too",
         [](CommandLineOptions& o, const std::string& v, std::string&) {
             o.script = v;
             return true;
         }},
        {"--out", "", "DIR",
         "the folder the script's shot and dump steps write relative paths into (default: the\n"
         "current one)",
         [](CommandLineOptions& o, const std::string& v, std::string&) {
             o.out = v;
             return true;
         }},
        {"--shot", "", "FILE.png", "headless without a script: write the first frame to FILE.png",
         [](CommandLineOptions& o, const std::string& v, std::string&) {
             o.shot = v;
             return true;
         }},
        {"--scale", "", "N",
         "pixels per point of headless frames and screenshots: a number above 0 up to 8\n"
         "(default 2: 640 x 1136 pixels)",
         [](CommandLineOptions& o, const std::string& v, std::string& why) {
             if (positiveNumber(v, 8, o.scale)) return true;
             why = "--scale wants a number above 0 up to 8, not " + text(v);
             return false;
         }},
        {"--window-scale", "", "N",
         "pixels per point of the window: 1 to 8 in steps of 0.25 (1, 1.25, 1.5, ...; default:\n"
         "the largest that fits the display, about 1.75 on 1920 x 1080)",
         [](CommandLineOptions& o, const std::string& v, std::string& why) {
             double n = 0;
             // positiveNumber bounds the value to (0, kMaxScale] and isScaleStep decides the rest.
             // n is local, so windowScale stays unchanged on failure.
             if (positiveNumber(v, WindowHost::kMaxScale, n) && WindowHost::isScaleStep(n)) {
                 o.windowScale = n;
                 return true;
             }
             why =
                 "--window-scale wants 1 to 8 in steps of 0.25 (1, 1.25, 1.5, ...), not " + text(v);
             return false;
         }},
        {"--position", "", "LAT,LON",
         "where this desktop is, in degrees (latitude -90 to 90, longitude -180 to 180), for\n"
         "the pharmacy tab; else the setting UserPosition",
         [](CommandLineOptions& o, const std::string& v, std::string& why) {
             // Only validates; the text is stored as given, not as the parsed position.
             if (plat::LocationSource::parsePosition(v)) {
                 o.position = v;
                 return true;
             }
             why =
                 "--position wants LATITUDE,LONGITUDE in degrees (e.g. 39.9087,116.3975), "
                 "not " +
                 text(v);
             return false;
         }},
        {"--print-startup-time", "", "", "say on standard error how long the first frame took",
         [](CommandLineOptions& o, const std::string&, std::string&) {
             return o.printStartup = true;
         }},
        {"--notification", "", "ID",
         "answer the scheduled reminder ID at once (what a click on a reminder that "
         "tarvio-reminder-agent posted starts)",
         [](CommandLineOptions& o, const std::string& v, std::string&) {
             o.notification = v;
             return true;
         }},
    };
    return options;
}

const std::vector<EnvironmentVariable>& environmentVariables() {
    // Nothing here reads these variables; the entries only describe them for the help text.
    static const std::vector<EnvironmentVariable> variables = {
        {"TARVIO_SERVER",
         "the query server's base address, e.g. http://127.0.0.1:8080 (the setting\n"
         "ServerBaseURL; default the bundle's, http://127.0.0.1)"},
        {"TARVIO_HOME", "the data folder (default $XDG_DATA_HOME/tarvio, ~/.local/share/tarvio)"},
        {"TARVIO_KEYCHAIN",
         "the device identifier's file (default\n"
         "~/.local/share/tarvio-keychain/keychain.json)"},
        {"TARVIO_CAMERA_DEVICE",
         "the camera to scan with (default the first /dev/video*); none: no camera"},
        {"TARVIO_SETTING_<Key>",
         "any setting of the bundle's Settings.plist, e.g.\n"
         "TARVIO_SETTING_UserPosition=22.543,114.057 or TARVIO_SETTING_WindowPresenter=surface\n"
         "(renderer, surface or auto: how the window shows its frames)"},
        {"TARVIO_BUNDLE", "the app bundle's folder (default: share/tarvio-app beside the program)"},
        {"TARVIO_SCREEN", "the phone screen's size in points, WIDTHxHEIGHT (default 320x568)"},
        {"TARVIO_NO_OPEN", "1: web addresses are not handed to the desktop's opener"},
        {"TARVIO_DEBUG", "set and not 0: debug lines in the log"},
        {"TARVIO_TEST_STOP_AT", "for tests: the app kills itself at the named moment"},
        {"DISPLAY", "the X11 display to open the window on"},
        {"WAYLAND_DISPLAY", "the Wayland display, used when DISPLAY is not set"},
        {"SDL_VIDEODRIVER", "SDL's video driver for the window (default x11, then wayland)"},
        {"LIBGL_ALWAYS_SOFTWARE",
         "set and not 0: GL runs on the processor, so the window shows its frames without it"},
        {"DBUS_SESSION_BUS_ADDRESS",
         "the session bus whose notification service shows reminders while the window is\n"
         "not the active one (default $XDG_RUNTIME_DIR/bus; none: in the app only)"},
        {"XDG_RUNTIME_DIR",
         "where the session bus's socket is when DBUS_SESSION_BUS_ADDRESS is unset"},
        {"XDG_DATA_HOME", "where the default data folder lies (default ~/.local/share)"},
        {"HOME", "the user's home folder"},
        {"TZ", "the device's time zone (default the machine's)"},
        {"LC_ALL", "the device's locale, first of LC_ALL, LC_TIME, LANG (default en_US)"},
        {"LC_TIME", "see LC_ALL"},
        {"LANG", "see LC_ALL"},
    };
    return variables;
}

namespace {

// Puts indent after every newline so that each further line of a multi-line help text lines up
// under the first; the caller supplies the first line's indent.
std::string indented(const std::string& help, const std::string& indent) {
    std::string out;
    for (char c : help) {
        out += c;
        if (c == '\n') out += indent;
    }
    return out;
}

}  // namespace

std::string usageText() {
    std::string t =
        "usage: tarvio [OPTION]...\n"
        "Opens the app in a window on the desktop (DISPLAY or WAYLAND_DISPLAY), or runs it\n"
        "headless under a driver script. In the window the mouse is the finger (the wheel\n"
        "scrolls lists and pages and zooms the map), the keyboard types, Ctrl+= / Ctrl+- make\n"
        "the window a step bigger or smaller and Ctrl+0 fits it to the display again.\n"
        "\nOptions:\n";
    for (const auto& o : commandLineOptions()) {
        std::string head = "  " + o.name;
        if (!o.alias.empty()) head += ", " + o.alias;
        if (!o.value.empty()) head += " " + o.value;
        // For --scale this gives the head "  --scale N" followed by each help line indented six
        // spaces.
        t += head + "\n      " + indented(o.help, "      ") + "\n";
    }
    t += "\nEnvironment:\n";
    for (const auto& v : environmentVariables())
        t += "  " + v.name + "\n      " + indented(v.help, "      ") + "\n";
    t += "\nExit status: 0 when the window was closed or every script step passed, 1 when a step\n"
         "failed or the app could not start, 2 on a bad command line or when no display can be\n"
         "opened.\n";
    return t;
}

bool parseCommandLine(int argc, char** argv, CommandLineOptions& options, std::string& error) {
    const auto& table = commandLineOptions();
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const CommandLineOption* found = nullptr;
        // The whole table is scanned and the last match wins. Names and aliases are compared with
        // the whole argument, so "--scale=2" is an unknown option.
        for (const auto& o : table)
            if (a == o.name || (!o.alias.empty() && a == o.alias)) found = &o;
        if (!found) {
            error = "tarvio: unknown option " + a;
            return false;
        }
        std::string value;
        if (!found->value.empty()) {
            if (i + 1 >= argc) {
                error = "tarvio: " + a + " needs a value (" + found->value + ")";
                return false;
            }
            // The value is taken verbatim even if it starts with a dash, so "--out --headless"
            // sets out to "--headless".
            value = argv[++i];
        }
        std::string why;
        // Options applied before a failure stay set in options even though false is returned.
        if (!found->apply(options, value, why)) {
            error = "tarvio: " + why;
            return false;
        }
    }
    return true;
}
