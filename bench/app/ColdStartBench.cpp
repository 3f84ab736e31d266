// Cold start of the app: `tarvio --headless` with an empty data folder, from process start to the
// first drawn frame of the tab frame (as the binary reports it with --print-startup-time). Each
// run gets a fresh data folder, so it is a first launch: the record store file is created, the
// notification schedule cleared, the analytics file started. The update check goes to a closed
// port, so its failure costs nothing on the way to the first frame.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Milliseconds to the first frame, or a negative number when the run failed.
double coldStartOnce(const std::string& root, int run) {
    const std::string home = root + "/home-" + std::to_string(run);
    std::filesystem::create_directories(home);
    const std::string command = "env -u DISPLAY TARVIO_HOME='" + home + "' TARVIO_KEYCHAIN='" +
                                root + "/keychain' TARVIO_SERVER=http://127.0.0.1:9 '" +
                                TARVIO_BINARY + "' --headless --print-startup-time 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const auto at = out.find("first frame after ");
    if (at == std::string::npos) return -1;
    return std::atof(out.c_str() + at + 18);
}

void BM_ColdStartToFirstTabFrame(benchmark::State& state) {
    char pattern[] = "/tmp/tarvio-coldstart-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (!root) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<double> times;
    int run = 0;
    for (auto _ : state) {
        const double ms = coldStartOnce(root, run++);
        if (ms < 0) {
            state.SkipWithError("tarvio failed");
            break;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    std::filesystem::remove_all(root);
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
}

BENCHMARK(BM_ColdStartToFirstTabFrame)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

}  // namespace
