// The typed-code search as the user does it: the home tab inside the tab frame (the app's own
// window layout), a supervision code typed into the code field, and from the tap on "搜索"
// (through the window's touches) until the pushed detail screen has the sample server's answer
// and the window has laid out. Typing, the field's animation and going back are not timed; the
// product picture's download runs on its own and is not waited for. Reports the median and 99th
// percentile per run (counters median_us, p99_us) and the first tap of the process (first_us).
// Target: median under 20 ms. The warmed_up case starts the app's first-query warm-up once the
// window is up, as the app delegate does; compare first_us of the two cases each in a process
// of its own (--benchmark_filter), since only a process's first tap pays for what it warms.
// Beside the times: the process's CPU time and minor page faults of the first tap and of a later
// one (first_cpu_us, cpu_us, first_minflt, minflt), and under callgrind each of the first three
// taps in a dump of its own (valgrind --tool=callgrind --separate-threads=yes).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/AppRegistration.h"
#include "app/FirstQueryWarmUp.h"
#include "app/JK_HomeTabBarController.h"
#include "app/JK_NavigationController.h"
#include "bench/query/DetailRuns.h"
#include "bench/support/BenchStats.h"
#include "bench/support/SampleServer.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"
#include "query/ALDrugDetailViewController.h"
#include "query/QueryScreens.h"
#include "query/TLHomeViewController.h"

namespace {

// The process's CPU time (all threads, microseconds) and minor page faults so far.
struct Usage {
    double cpuMicros = 0;
    double minorFaults = 0;
};

Usage usageNow() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto micros = [](const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; };
    return {micros(u.ru_utime) + micros(u.ru_stime), double(u.ru_minflt)};
}

void BM_HomeTabSearch(benchmark::State& state, const std::string& code, bool warmUp) {
    std::string error;
    if (!bench::useSampleServer(&error)) return state.SkipWithError(error.c_str());
    registerAppClasses();
    registerQueryScreens();

    auto tabs = std::make_shared<JK_HomeTabBarController>();
    auto nav = std::make_shared<JK_NavigationController>(tabs);
    auto window = std::make_shared<plat::Window>(plat::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    if (warmUp) {
        // The user's first tap comes well after the warm-up has finished (it takes a few
        // milliseconds at the end of launch); wait for it so that a slow machine (or callgrind)
        // measures the same thing.
        first_query_warm_up::start();
        first_query_warm_up::waitUntilFinished();
    }
    auto home = tabs->viewControllers().empty()
                    ? nullptr
                    : std::dynamic_pointer_cast<TLHomeViewController>(tabs->viewControllers()[0]);
    if (!home) return state.SkipWithError("the first tab is not the home tab");

    std::vector<double> micros, cpuMicros, faults;
    for (auto _ : state) {
        // Type the code into an emptied field and let the field's look settle.
        if (!home->inputField->isEditing() && !bench::tapView(*window, *home->inputField))
            return state.SkipWithError("the code field did not take the tap");
        if (!home->inputField->text().empty() && !bench::tapView(*window, *home->deleteAllCharBtn))
            return state.SkipWithError("the clear button did not take the tap");
        window->sendText(code);
        plat::RunLoop::main().runFor(0.3);
        window->layoutIfNeeded();
        if (home->searchBtn->isHidden()) return state.SkipWithError("\"搜索\" is not shown");

        // Under callgrind, each of the first three taps is counted on its own.
        if (micros.size() < 3) CALLGRIND_ZERO_STATS;
        const Usage before = usageNow();
        const auto start = std::chrono::steady_clock::now();
        bench::tapView(*window, *home->searchBtn);
        auto detail =
            std::dynamic_pointer_cast<ALDrugDetailViewController>(nav->viewControllers().back());
        if (!detail) return state.SkipWithError("\"搜索\" opened no detail screen");
        const bool answered = bench::awaitLaidOutAnswer(*window, *detail);
        micros.push_back(bench::microsSince(start));
        const Usage after = usageNow();
        cpuMicros.push_back(after.cpuMicros - before.cpuMicros);
        faults.push_back(after.minorFaults - before.minorFaults);
        if (micros.size() <= 3)
            CALLGRIND_DUMP_STATS_AT(("tap " + std::to_string(micros.size())).c_str());
        if (!answered) return state.SkipWithError("the query gave no result");

        nav->popViewControllerAnimated(false);
        plat::RunLoop::main().drain();
    }
    // The first tap of the process, before the rest warmed what it uses.
    const double first = micros.empty() ? 0 : micros.front();
    bench::report(state, micros);
    state.counters["first_us"] = first;
    // The process's CPU time and minor page faults of the first tap and of a later one (median):
    // what the first tap pays in the app itself, beside what it waits for.
    if (!micros.empty()) {
        state.counters["first_cpu_us"] = cpuMicros.front();
        state.counters["cpu_us"] = bench::median(cpuMicros);
        state.counters["first_minflt"] = faults.front();
        state.counters["minflt"] = bench::median(faults);
    }
    bench::windDown(window);
}

}  // namespace

// A supervision code of the sample data (20 digits).
BENCHMARK_CAPTURE(BM_HomeTabSearch, supervision_code, std::string("81000101250312000011"), false)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
// The same with the app's first-query warm-up started after the window's first layout.
BENCHMARK_CAPTURE(BM_HomeTabSearch, supervision_code_warmed_up, std::string("81000101250312000011"),
                  true)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
