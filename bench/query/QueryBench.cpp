// The drug detail screen end to end on loopback: from the push of a new ALDrugDetailViewController
// (its viewDidLoad sends the query) until the answer has been laid out and the window has laid
// out (result layout, recall banner, information rows). The product picture's download runs on
// its own and is not waited for. Reports the median and 99th percentile per run (counters
// median_us, p99_us). Target: median under 20 ms.
//
// The sample query server is started here on a free port of 127.0.0.1 (TARVIO_QUERY_SERVER_BIN
// names another binary).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "app/JK_NavigationController.h"
#include "bench/query/DetailRuns.h"
#include "bench/support/BenchStats.h"
#include "bench/support/SampleServer.h"
#include "net/DataManager.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"
#include "query/ALDrugDetailViewController.h"

namespace {

void BM_DetailScreen(benchmark::State& state, const std::string& code) {
    std::string error;
    if (!bench::useSampleServer(&error)) return state.SkipWithError(error.c_str());

    auto window = std::make_shared<plat::Window>();
    window->makeKeyAndVisible();
    auto root = std::make_shared<JK_BaseViewController>();
    auto nav = std::make_shared<JK_NavigationController>(root);
    window->setRootViewController(nav);
    window->layoutIfNeeded();

    std::vector<double> micros;
    for (auto _ : state) {
        auto detail = std::make_shared<ALDrugDetailViewController>();
        detail->barCode = code;
        detail->operType = std::string("1");  // g++ 12 warns (falsely) on assigning a literal here
        const auto start = std::chrono::steady_clock::now();
        nav->pushViewController(detail, false);
        const bool answered = bench::awaitLaidOutAnswer(*window, *detail);
        micros.push_back(bench::microsSince(start));
        if (!answered) return state.SkipWithError("the query gave no result");
        nav->popViewControllerAnimated(false);
        plat::RunLoop::main().drain();
    }
    bench::report(state, micros);
    bench::windDown(window);
}

}  // namespace

// A supervision code: switch and information rows.
BENCHMARK_CAPTURE(BM_DetailScreen, supervision_code, std::string("81000101250312000011"))
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);
// The recalled drug's product barcode: banner, tip strip, title and rows.
BENCHMARK_CAPTURE(BM_DetailScreen, recalled_barcode, std::string("6923456000070"))
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);
