// The typed-code search as the user does it: the home tab inside the tab frame (the app's own
// window layout), a supervision code typed into the code field, and from the tap on "搜索"
// (through the window's touches) until the pushed detail screen has the sample server's answer
// and the window has laid out. Typing, the field's animation and going back are not timed; the
// product picture's download runs on its own and is not waited for. Reports the median and 99th
// percentile per run (counters median_us, p99_us) and the first tap of the process (first_us).
// Target: median under 20 ms. The warmed_up case starts the app's first-query warm-up once the
// window is up, as the app delegate does; compare first_us of the two cases each in a process
// of its own (--benchmark_filter), since only a process's first tap pays for what it warms.
#include <benchmark/benchmark.h>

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
    if (warmUp) first_query_warm_up::start();
    auto home = tabs->viewControllers().empty()
                    ? nullptr
                    : std::dynamic_pointer_cast<TLHomeViewController>(tabs->viewControllers()[0]);
    if (!home) return state.SkipWithError("the first tab is not the home tab");

    std::vector<double> micros;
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

        const auto start = std::chrono::steady_clock::now();
        bench::tapView(*window, *home->searchBtn);
        auto detail =
            std::dynamic_pointer_cast<ALDrugDetailViewController>(nav->viewControllers().back());
        if (!detail) return state.SkipWithError("\"搜索\" opened no detail screen");
        const bool answered = bench::awaitLaidOutAnswer(*window, *detail);
        micros.push_back(bench::microsSince(start));
        if (!answered) return state.SkipWithError("the query gave no result");

        nav->popViewControllerAnimated(false);
        plat::RunLoop::main().drain();
    }
    // The first tap of the process, before the rest warmed what it uses.
    const double first = micros.empty() ? 0 : micros.front();
    bench::report(state, micros);
    state.counters["first_us"] = first;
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
