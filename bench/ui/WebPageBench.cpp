// A page of one long word in the web view: read, laid out and drawn as labels. A run without
// spaces used to be measured again for each line it broke into (a 256 KB word took minutes) and
// a 4 MB one took 445 MB; now a run gets break opportunities and a page past
// WebViewDocument::kMaxTextBytes of text is refused. Counters: peak_mb, the process's maximum
// resident set after the runs (it only grows, so read it from a run of one benchmark alone).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/ui/WebView.h"

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void loadOneWordPage(benchmark::State& state) {
    const std::string html =
        "<p>" + std::string(static_cast<std::size_t>(state.range(0)), 'a') + "</p>";
    for (auto _ : state) {
        auto web = std::make_shared<plat::WebView>(plat::Rect(0, 0, 296, 500));
        web->loadHTMLString(html);
        plat::RunLoop::main().drain();
        benchmark::DoNotOptimize(web->scrollView().contentSize());
    }
    state.counters["peak_mb"] = peakMegabytes();
}

}  // namespace

// 64 KB and 512 KB are shown; 4 MB is refused as more text than a page may have.
BENCHMARK(loadOneWordPage)
    ->Arg(64 * 1024)
    ->Arg(512 * 1024)
    ->Arg(4 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
