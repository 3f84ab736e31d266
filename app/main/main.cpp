// The tarvio binary: starts the app (JK_BaseApplication with JK_AppDelegate, against the server
// address from TARVIO_SERVER) and opens it in a desktop window, or runs it headless under a
// driver script (docs/driver.md).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDriverSteps.h"
#include "app/AppRegistration.h"
#include "app/CommandLine.h"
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
#include "platform/ui/ApplicationInstance.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowHost.h"
#include "query/QueryScreens.h"
#include "records/RecordScreens.h"

namespace {

// The app icon the desktop entry names: installed under share/icons beside the bundle
// (share/tarvio-app), in the source tree in packaging/ beside resources/.
std::string desktopIconFile() {
    const std::string root = plat::Bundle::main().bundlePath();
    for (const char* relative :
         {"/../icons/hicolor/scalable/apps/tarvio.svg", "/../packaging/tarvio.svg"}) {
        std::error_code ec;
        const std::string path = root + relative;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

int main(int argc, char** argv) {
    auto started = std::chrono::steady_clock::now();
    // SIGXFSZ ignored, SIGTERM and SIGINT ending the app as quitting does.
    plat::process_signals::install();
    // Before any thread exists that could send a request.
    plat::HTTPEngine::setUpLibraries();
    CommandLineOptions options;
    std::string mistake;
    if (!parseCommandLine(argc, argv, options, mistake)) {
        std::fprintf(stderr, "%s\n(tarvio --help lists the options)\n", mistake.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    // Before anything asks where the device is.
    if (!options.position.empty())
        plat::Settings::shared().set(plat::LocationSource::kPositionSetting, options.position);
    auto& bundle = plat::Bundle::main();
    // Without its bundle the app has no screens to show: said plainly, before any window.
    if (!bundle.isPresent()) {
        std::fprintf(stderr,
                     "tarvio: the app's files are missing: no Info.plist in %s. Install the app "
                     "again (cmake --install), or set TARVIO_BUNDLE=DIR to the folder that "
                     "holds them\n",
                     bundle.bundlePath().c_str());
        return 1;
    }
    if (options.version) {
        std::printf("%s %s (%s)\n", bundle.infoValue("CFBundleName").c_str(),
                    bundle.infoValue("CFBundleShortVersionString").c_str(),
                    bundle.infoValue("CFBundleVersion").c_str());
        return 0;
    }
    // One app per data folder: a start while the app is open hands its request (the clicked
    // reminder, or only "come to the front") to that app and ends; a run without a window may
    // not share the folder with a window.
    plat::ApplicationInstance instance(plat::Settings::shared().appDataDir());
    std::string instanceMessage;
    if (options.headless) {
        if (!instance.startWithoutWindow(instanceMessage)) {
            std::fprintf(stderr, "tarvio: %s\n", instanceMessage.c_str());
            return 2;
        }
    } else {
        switch (instance.start(options.notification, instanceMessage)) {
            case plat::ApplicationInstance::Outcome::Running:
                break;
            case plat::ApplicationInstance::Outcome::HandedOver:
                std::fprintf(stderr, "tarvio: %s\n", instanceMessage.c_str());
                return 0;
            case plat::ApplicationInstance::Outcome::Busy:
            case plat::ApplicationInstance::Outcome::Failed:
                std::fprintf(stderr, "tarvio: %s\n", instanceMessage.c_str());
                return 1;
        }
    }
    const bool windowed = !options.headless && (envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"));
    if (!options.headless && !windowed) {
        std::fprintf(stderr,
                     "tarvio: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); use "
                     "--headless --script FILE\n");
        return 2;
    }
    // Without TARVIO_SERVER an installed app asks the bundle's address, where usually no server
    // listens and every query then ends in the network message: say once where it asks.
    if (!envSet("TARVIO_SERVER")) {
        std::fprintf(stderr,
                     "tarvio: asking the query server at %s (the setting ServerBaseURL); set "
                     "TARVIO_SERVER=http://HOST:PORT to ask another, e.g. one that "
                     "tarvio-query-server started\n",
                     plat::Settings::shared().value(plat::setting::kServerBaseURL).c_str());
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
            const std::string icon = desktopIconFile();
            if (icon.empty())
                std::fprintf(stderr,
                             "tarvio: the desktop entry's icon (tarvio.svg) is not "
                             "beside the app's files; the window has none\n");
            host->setIconFile(icon);
            std::string error;
            if (!host->open(error)) {
                std::fprintf(stderr, "tarvio: %s\n", error.c_str());
                // No display is a matter of how the app was started, as when none is set.
                return host->displayUnavailable() ? 2 : 1;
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
        // What waited for the first frame (warm-ups for later taps) starts now.
        application.firstFrameShown();

        // A reminder clicked on the desktop (tarvio-reminder-agent posted it): its answer.
        auto answerReminder = [](const std::string& id) {
            if (!plat::LocalNotificationCenter::shared().deliverNow(
                    [&](const plat::LocalNotification& n) { return n.scheduleId() == id; }))
                std::fprintf(stderr, "tarvio: the reminder %s is no longer scheduled\n",
                             id.c_str());
        };
        if (!options.notification.empty()) answerReminder(options.notification);
        // Later starts on the same data folder: the window comes to the front with the alert.
        instance.setRequestHandler([&host, answerReminder](const std::string& id) {
            if (host) host->bringToFront();
            if (!id.empty()) answerReminder(id);
        });
        struct StopRequests {
            plat::ApplicationInstance& instance;
            ~StopRequests() { instance.setRequestHandler({}); }
        } stopRequests{instance};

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
