// The desktop window on Xvfb (a 1920 x 1080 screen of its own, no GPU behind it), presenting its
// frames into the window's own pixels ("surface", what such a machine now gets) beside SDL's
// accelerated renderer ("renderer", a software GL driver here), in the same iterations:
//   - Idle: the tarvio binary's window, a few seconds after its first frame: resident memory
//     (rss_mb) and threads of each, and the renderer's over the surface's (ratio). Aim: at most
//     80 MB and 8 threads.
//   - Frame: a label's text changed and the frame drawn and presented at 1.75 pixels per point
//     (560 x 994), in this process: median_us and p99_us of each. Aim: no slower than the
//     renderer.
// Skipped where Xvfb is not installed.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchStats.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowHost.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs argv with the environment given on top of this one; its output is read as it comes.
struct Child {
    pid_t pid = -1;
    int out = -1;
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
    }
    // Reads until text has come (true) or seconds passed.
    bool waitFor(const std::string& text, double seconds, std::string* seen = nullptr) {
        std::string got;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        pollfd p{out, POLLIN, 0};
        while (Clock::now() < end) {
            const int ms =
                int(std::chrono::duration<double, std::milli>(end - Clock::now()).count());
            if (poll(&p, 1, std::max(1, ms)) != 1) break;
            char buffer[512];
            const ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, std::size_t(n));
            if (got.find(text) != std::string::npos) break;
        }
        if (seen) *seen = got;
        return got.find(text) != std::string::npos;
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
};

// An Xvfb server with a 1920 x 1080 screen on a free display number, for the whole run.
const std::string& xvfbDisplay() {
    static Child* server = nullptr;
    static std::string display = [] {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return std::string();
        int fds[2];
        if (pipe(fds) != 0) return std::string();
        server = new Child({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                            "1920x1080x24", "-nolisten", "tcp", "-noreset"},
                           {});
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 15000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        std::atexit([] { delete server; });
        return number.empty() ? std::string() : ":" + number;
    }();
    return display;
}

struct Idle {
    double rssMegabytes = 0;
    double threads = 0;
};

// The tarvio window's resident memory and threads once it has sat idle after its first frame.
Idle idleWindow(const std::string& presenter, const std::string& scratch) {
    Idle idle;
    std::filesystem::remove_all(scratch);
    Child app({TARVIO_BINARY, "--print-startup-time"},
              {"DISPLAY=" + xvfbDisplay(), "TARVIO_HOME=" + scratch + "/home",
               "TARVIO_KEYCHAIN=" + scratch + "/keychain.json", "TARVIO_SERVER=http://127.0.0.1:9",
               "TARVIO_CAMERA_DEVICE=none", "TARVIO_SETTING_WindowPresenter=" + presenter});
    std::string seen;
    if (!app.waitFor("first frame after", 30, &seen)) return idle;
    // The update check fails at once against the closed port; the app then sits still.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::ifstream status("/proc/" + std::to_string(app.pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) idle.rssMegabytes = std::atof(line.c_str() + 6) / 1024;
        if (line.rfind("Threads:", 0) == 0) idle.threads = std::atof(line.c_str() + 8);
    }
    return idle;
}

void BM_IdleWindow(benchmark::State& state) {
    if (xvfbDisplay().empty()) {
        state.SkipWithError("Xvfb is not installed or did not start");
        return;
    }
    const std::string scratch =
        (std::filesystem::temp_directory_path() / ("bench-window-" + std::to_string(getpid())))
            .string();
    std::vector<double> surfaceRss, surfaceThreads, rendererRss, rendererThreads;
    for (auto _ : state) {
        const Idle surface = idleWindow("surface", scratch);
        const Idle renderer = idleWindow("renderer", scratch);
        surfaceRss.push_back(surface.rssMegabytes);
        surfaceThreads.push_back(surface.threads);
        rendererRss.push_back(renderer.rssMegabytes);
        rendererThreads.push_back(renderer.threads);
    }
    std::filesystem::remove_all(scratch);
    state.counters["surface_rss_mb"] = bench::median(surfaceRss);
    state.counters["surface_threads"] = bench::median(surfaceThreads);
    state.counters["renderer_rss_mb"] = bench::median(rendererRss);
    state.counters["renderer_threads"] = bench::median(rendererThreads);
    const double s = bench::median(surfaceRss);
    state.counters["ratio"] = s > 0 ? bench::median(rendererRss) / s : 0;
}
BENCHMARK(BM_IdleWindow)->Iterations(3)->Unit(benchmark::kSecond);

// Frames of a window with a changing label, presented one way, at 1.75 pixels per point.
void frames(benchmark::State& state, plat::WindowHost::Presenter presenter) {
    if (xvfbDisplay().empty()) {
        state.SkipWithError("Xvfb is not installed or did not start");
        return;
    }
    setenv("DISPLAY", xvfbDisplay().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    plat::Window window(plat::Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    auto label = std::make_shared<plat::Label>(plat::Rect(20, 40, 280, 60));
    window.addSubview(label);
    for (int i = 0; i < 12; ++i) {
        auto row = std::make_shared<plat::Label>(plat::Rect(20, 120 + i * 36, 280, 30));
        row->setText("舒和感冒颗粒 6901234000016 第" + std::to_string(i + 1) + "行");
        window.addSubview(row);
    }
    plat::WindowHost host(window, 1.75);
    host.setPresenter(presenter);
    std::string error;
    if (!host.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> micros;
    long n = 0;
    for (auto _ : state) {
        label->setText("安宁布洛芬缓释胶囊 " + std::to_string(++n));
        const auto start = Clock::now();
        host.pumpOnce(0);
        micros.push_back(bench::microsSince(start));
    }
    bench::report(state, micros);
}

void BM_FrameIntoTheWindowSurface(benchmark::State& state) {
    frames(state, plat::WindowHost::Presenter::Surface);
}
void BM_FrameThroughTheRenderer(benchmark::State& state) {
    frames(state, plat::WindowHost::Presenter::Renderer);
}
// The surface first: the renderer's GL driver, once loaded, stays in the process.
BENCHMARK(BM_FrameIntoTheWindowSurface)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameThroughTheRenderer)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
