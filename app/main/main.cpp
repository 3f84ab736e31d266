// The tarvio binary: starts the app (JK_BaseApplication with JK_AppDelegate, against the server
// address from TARVIO_SERVER) and opens it in a desktop window, or runs it headless under a
// driver script (docs/driver.md).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/AppDriverSteps.h"
#include "app/AppRegistration.h"
#include "platform/core/ProcessSignals.h"
#include "platform/core/RunLoop.h"
#include "platform/driver/LocationStep.h"
#include "platform/driver/ScanStep.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/net/HTTPEngine.h"
#include "platform/render/ViewRenderer.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/LocationSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowHost.h"
#include "query/QueryScreens.h"
#include "records/RecordScreens.h"

namespace {

struct Options {
    bool headless = false;
    bool version = false;
    bool help = false;
    bool printStartup = false;
    std::string script;
    std::string shot;
    std::string out;
    std::string position;      // "LAT,LON": where this desktop is (the pharmacy tab's position)
    std::string notification;  // a reminder clicked on the desktop: answered once launched
    double scale = 2;
    double windowScale = 0;  // 0: what fits the display (2 when it fits)
};

void usage(FILE* out) {
    std::fprintf(
        out,
        "usage: tarvio [--headless] [--script FILE] [--out DIR] [--shot FILE.png] [--scale N]\n"
        "              [--window-scale N] [--position LAT,LON] [--print-startup-time]\n"
        "              [--notification ID] [--version]\n"
        "  With a display (DISPLAY set) and no --headless, opens the app in a window\n"
        "  (mouse = finger, keyboard = typing, Ctrl+= / Ctrl+- / Ctrl+0 = bigger, smaller,\n"
        "  fit the display). The window opens at 2 pixels per point when that fits the display,\n"
        "  else the largest whole scale that fits; --window-scale N sets it. The wheel\n"
        "  zooms the map, a drag pans it. --position LAT,LON says where this desktop is\n"
        "  (else the setting UserPosition, e.g. TARVIO_SETTING_UserPosition=39.9,116.4).\n"
        "  --headless draws the first frame, runs the script's steps (docs/driver.md) and\n"
        "  exits: 0 when every step passed, 1 at the first that failed, 2 on a bad command\n"
        "  line. --out DIR: the folder the script's shot and dump steps write relative paths\n"
        "  into (default: the current one). The data folder is TARVIO_HOME (default\n"
        "  ~/.local/share/tarvio). --notification ID answers that scheduled reminder at once\n"
        "  (what a click on a reminder that tarvio-reminder-agent posted starts).\n");
}

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tarvio: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](double& out) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            out = std::strtod(v.c_str(), &end);
            if (end == v.c_str() || *end || out <= 0 || out > 8) {
                std::fprintf(stderr, "tarvio: %s wants a number from 0 to 8, not \"%s\"\n",
                             a.c_str(), v.c_str());
                return false;
            }
            return true;
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--print-startup-time")
            o.printStartup = true;
        else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--out") {
            if (!value(o.out)) return false;
        } else if (a == "--shot") {
            if (!value(o.shot)) return false;
        } else if (a == "--notification") {
            if (!value(o.notification)) return false;
        } else if (a == "--position") {
            if (!value(o.position)) return false;
            if (!plat::LocationSource::parsePosition(o.position)) {
                std::fprintf(stderr,
                             "tarvio: --position wants LATITUDE,LONGITUDE in degrees "
                             "(e.g. 39.9087,116.3975), not \"%s\"\n",
                             o.position.c_str());
                return false;
            }
        } else if (a == "--scale") {
            if (!number(o.scale)) return false;
        } else if (a == "--window-scale") {
            if (!number(o.windowScale)) return false;
        } else {
            std::fprintf(stderr, "tarvio: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    auto started = std::chrono::steady_clock::now();
    // SIGXFSZ ignored, SIGTERM and SIGINT ending the app as quitting does.
    plat::process_signals::install();
    // Before any thread exists that could send a request.
    plat::HTTPEngine::setUpLibraries();
    Options options;
    if (!parseArgs(argc, argv, options)) {
        usage(stderr);
        return 2;
    }
    if (options.help) {
        usage(stdout);
        return 0;
    }
    // Before anything asks where the device is.
    if (!options.position.empty())
        plat::Settings::shared().set(plat::LocationSource::kPositionSetting, options.position);
    auto& bundle = plat::Bundle::main();
    if (options.version) {
        std::printf("%s %s (%s)\n", bundle.infoValue("CFBundleName").c_str(),
                    bundle.infoValue("CFBundleShortVersionString").c_str(),
                    bundle.infoValue("CFBundleVersion").c_str());
        return 0;
    }
    const char* display = std::getenv("DISPLAY");
    bool windowed = !options.headless && display && *display;
    if (!options.headless && !windowed) {
        std::fprintf(stderr,
                     "tarvio: no display (DISPLAY is not set); use --headless --script FILE\n");
        return 2;
    }

    // The application runs the driver or the desktop window as its main loop, once the
    // delegate has built the window.
    plat::setApplicationMainLoop([&](plat::Application& application) -> int {
        plat::Window* window = application.keyWindow();
        if (!window) {
            std::fprintf(stderr, "tarvio: the app made no window\n");
            return 1;
        }
        plat::ScriptDriver driver(*window);
        driver.registerStandardSteps();
        registerAppDriverSteps(driver);
        plat::registerScanStep(driver);
        plat::registerLocationStep(driver);
        driver.setScale(options.scale);
        driver.setOutputDir(options.out);

        // The first frame: drawn in memory headless (or to --shot), on screen with a window.
        std::unique_ptr<plat::WindowHost> host;
        if (windowed) {
            host = std::make_unique<plat::WindowHost>(*window, options.windowScale);
            std::string error;
            if (!host->open(error)) {
                std::fprintf(stderr, "tarvio: %s\n", error.c_str());
                return 1;
            }
        } else {
            driver.settle();
            if (!options.shot.empty()) {
                if (!plat::view_renderer::writeWindowPNG(*window, options.shot, options.scale)) {
                    std::fprintf(stderr, "tarvio: cannot write %s\n", options.shot.c_str());
                    return 1;
                }
            } else {
                plat::view_renderer::renderWindow(*window, options.scale);
            }
        }
        if (options.printStartup) {
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                  started)
                            .count();
            std::fprintf(stderr, "first frame after %.1f ms\n", ms);
        }

        // A reminder clicked on the desktop (tarvio-reminder-agent posted it): its answer.
        if (!options.notification.empty() && !plat::LocalNotificationCenter::shared().deliverNow(
                                                 [&](const plat::LocalNotification& n) {
                                                     return n.scheduleId() == options.notification;
                                                 }))
            std::fprintf(stderr, "tarvio: the reminder %s is no longer scheduled\n",
                         options.notification.c_str());

        int code = 0;
        if (!options.script.empty()) code = driver.runFile(options.script);
        if (!windowed || code != 0) return code;
        return host->run();
    });
    registerAppClasses();
    registerQueryScreens();
    registerRecordScreens();
    return plat::ApplicationMain(argc, argv, "JK_BaseApplication", "JK_AppDelegate");
}
