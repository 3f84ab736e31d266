// Whole runs of the tarvio binary, each beside a minimal Cairo + Pango program that draws one
// line of Chinese text to a PNG (bench-cairo-line), run in the same iterations:
//   - `tarvio --version`, process start to exit;
//   - `tarvio --headless` with a history of 0, 100,000 and 1,000,000 rows, process start to
//     the first drawn frame (the line the binary prints, as it arrives), beside the Cairo line
//     and bare sqlite3 opening the same file and reading what the home tab shows (the count and
//     the newest rows); target at 1,000,000 rows within 2x of the empty history;
//   - the walk: start, a query on the home tab (sample server on loopback), the query history
//     opened, 30 drags through it and back to the home tab: its time and peak memory (maximum
//     resident set) at 0, 100,000 and 1,000,000 rows; target within 1.3x of the empty history;
//   - the same walk with the history scrolled through 100,000 and 200,000 rows on the way: peak
//     memory within 1.2x of the walk's, and the same at either depth (the time per move of the
//     scroll is the difference of the two walks' times over the moves between them);
//   - the peak memory of a headless run through the four tabs.
// Counters: median_us / p99_us (or peak_mb) of tarvio, anchor_us (anchor_mb) and ratio. The first
// frame also counts processor time (user + system, every thread, as wait4 reports it): cpu_us of
// tarvio up to its first frame (the run is ended as the line arrives), anchor_cpu_us of the whole
// Cairo line and own_cpu_us, the difference: what the app spends beyond drawing one line of text.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchStats.h"
#include "bench/support/HistoryStores.h"
#include "bench/support/SampleServer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    int code = -1;
    double wallMicros = 0;        // start to exit
    double firstFrameMicros = 0;  // start to the "first frame after" line (0: none)
    long peakKilobytes = 0;       // maximum resident set
    double cpuMicros = 0;         // user + system time of every thread of the program
    std::string output;
};

double micros(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
}

// Runs a program with the environment given on top of this process's own, its output (and
// standard error) read as it comes. `untilFirstFrame`: the program is killed as soon as its
// first-frame line arrives, so its processor time is what it spent up to its first frame.
Run run(const std::vector<std::string>& args, const std::vector<std::string>& env,
        bool untilFirstFrame = false) {
    Run r;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return r;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        unsetenv("DISPLAY");
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        r.output.append(buffer, static_cast<std::size_t>(n));
        if (!r.firstFrameMicros && r.output.find("first frame after") != std::string::npos) {
            r.firstFrameMicros = bench::microsSince(start);
            if (untilFirstFrame) {
                kill(pid, SIGKILL);
                break;
            }
        }
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.wallMicros = bench::microsSince(start);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (untilFirstFrame && r.firstFrameMicros && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        r.code = 0;
    r.peakKilobytes = usage.ru_maxrss;
    r.cpuMicros = micros(usage.ru_utime) + micros(usage.ru_stime);
    return r;
}

// A temporary folder for the keychain, the script and the anchor's picture, removed at exit.
const std::string& scratch() {
    struct Folder {
        std::string path;
        Folder() {
            std::string tmpl =
                (std::filesystem::temp_directory_path() / "tarvio-app-XXXXXX").string();
            path = mkdtemp(tmpl.data()) ? tmpl : "";
        }
        ~Folder() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// The tarvio binary run: this build's, or another build's named by TARVIO_BENCH_APP (to measure
// a build before and after a change in the same run of this benchmark).
std::string appBinary() {
    const char* other = std::getenv("TARVIO_BENCH_APP");
    return other && *other ? other : TARVIO_BINARY;
}

Run cairoLine() {
    return run({CAIRO_LINE_BINARY, scratch() + "/line.png"}, {});
}

// The app against a closed port (its update check fails at once), with the history of `rows`.
std::vector<std::string> appEnvironment(std::size_t rows) {
    return {"TARVIO_HOME=" + bench::historyFolder(rows),
            "TARVIO_KEYCHAIN=" + scratch() + "/keychain.json", "TARVIO_SERVER=http://127.0.0.1:9"};
}

void BM_VersionBesideCairoLine(benchmark::State& state) {
    std::vector<double> micros, anchor;
    for (auto _ : state) {
        Run r = run({appBinary(), "--version"}, {});
        if (r.code != 0) return state.SkipWithError("tarvio --version failed");
        micros.push_back(r.wallMicros);
        Run a = cairoLine();
        if (a.code != 0) return state.SkipWithError("the Cairo line program failed");
        anchor.push_back(a.wallMicros);
    }
    bench::reportWithAnchor(state, micros, anchor);
}
BENCHMARK(BM_VersionBesideCairoLine)->Iterations(30)->Unit(benchmark::kMillisecond);

// Bare sqlite3 on the history file: opened, the count and the ten newest rows' code, name and
// time read through the query time's index, closed.
double bareHomeRead(std::size_t rows) {
    const std::string path = bench::historyFolder(rows) + "/MyDatabase.sqlite";
    const auto start = Clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    sqlite3_stmt* stmt = nullptr;
    std::int64_t sum = 0;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM \"ALDrugInfoModel\"", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) sum += sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db,
                       "SELECT \"code\", \"prodName\", \"queryTime\" FROM \"ALDrugInfoModel\" "
                       "ORDER BY \"queryTime\" DESC LIMIT 10",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) sum += sqlite3_column_bytes(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
    return bench::microsSince(start);
}

void BM_FirstFrameBesideCairoLine(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    const auto env = appEnvironment(rows);
    std::vector<double> micros, anchor, ownFigure, bare, cpu, anchorCpu, beforeMicros, beforeCpu;
    // TARVIO_BENCH_BEFORE: another build of tarvio (say, before a change) run in the same
    // iterations, so both figures meet the same load of the machine.
    const char* before = std::getenv("TARVIO_BENCH_BEFORE");
    for (auto _ : state) {
        if (before && *before) {
            Run b = run({before, "--headless", "--print-startup-time"}, env, true);
            if (b.code != 0 || !b.firstFrameMicros) return state.SkipWithError(b.output.c_str());
            beforeMicros.push_back(b.firstFrameMicros);
            beforeCpu.push_back(b.cpuMicros);
        }
        Run r = run({appBinary(), "--headless", "--print-startup-time"}, env, true);
        if (r.code != 0 || !r.firstFrameMicros) return state.SkipWithError(r.output.c_str());
        micros.push_back(r.firstFrameMicros);
        cpu.push_back(r.cpuMicros);
        const auto at = r.output.find("first frame after ");
        ownFigure.push_back(std::atof(r.output.c_str() + at + 18) * 1000);
        Run a = cairoLine();
        if (a.code != 0) return state.SkipWithError("the Cairo line program failed");
        anchor.push_back(a.wallMicros);
        anchorCpu.push_back(a.cpuMicros);
        bare.push_back(bareHomeRead(rows));
    }
    bench::reportWithAnchor(state, micros, anchor);
    state.counters["cpu_us"] = bench::median(cpu);
    state.counters["anchor_cpu_us"] = bench::median(anchorCpu);
    state.counters["own_cpu_us"] = bench::median(cpu) - bench::median(anchorCpu);
    if (!beforeCpu.empty()) {
        state.counters["before_median_us"] = bench::median(beforeMicros);
        state.counters["before_cpu_us"] = bench::median(beforeCpu);
        state.counters["before_own_cpu_us"] = bench::median(beforeCpu) - bench::median(anchorCpu);
    }
    // The binary's own figure, from main() on (without the loading of its libraries).
    state.counters["from_main_us"] = bench::median(ownFigure);
    state.counters["bare_sqlite_us"] = bench::median(bare);
}
BENCHMARK(BM_FirstFrameBesideCairoLine)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

void BM_FourTabsPeakMemoryBesideCairoLine(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    const auto env = appEnvironment(rows);
    const std::string script = scratch() + "/tabs.txt";
    std::ofstream(script) << "wait \"主页\"\ntap \"管家服务\"\ntap \"附近药店\"\ntap \"更多\"\n"
                             "wait \"意见反馈\"\ntap \"主页\"\nwait \"主页\"\n";
    std::vector<double> peak, anchor;
    for (auto _ : state) {
        Run r = run({appBinary(), "--headless", "--script", script}, env);
        if (r.code != 0) return state.SkipWithError(r.output.c_str());
        peak.push_back(static_cast<double>(r.peakKilobytes) / 1024);
        Run a = cairoLine();
        if (a.code != 0) return state.SkipWithError("the Cairo line program failed");
        anchor.push_back(static_cast<double>(a.peakKilobytes) / 1024);
    }
    state.counters["peak_mb"] = bench::median(peak);
    state.counters["anchor_mb"] = bench::median(anchor);
    if (bench::median(anchor) > 0)
        state.counters["ratio"] = bench::median(peak) / bench::median(anchor);
}
BENCHMARK(BM_FourTabsPeakMemoryBesideCairoLine)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Rows of the history list (65 points each) one scroll move passes: 390 points.
constexpr std::size_t kRowsPerMove = 6;

// The scroll moves that pass `rows` rows.
std::size_t movesThrough(std::size_t rows) {
    return (rows + kRowsPerMove - 1) / kRowsPerMove;
}

// The walk: a query, the query history opened and dragged through 30 times, back home.
// `scrolled`: rows the history is also scrolled through before the drags (0: none).
std::string walkScript(std::size_t scrolled) {
    std::string script =
        "wait \"主页\"\ntap \"请输入条形码数字\"\ntype \"6901234000016\"\ntap \"搜索\"\n"
        "wait \"药品信息\"\nback\ntap \"管家服务\"\ntap \"历史查询\"\nwait \"编辑\"\n";
    if (scrolled) script += "scroll 160 300 390 " + std::to_string(movesThrough(scrolled)) + "\n";
    for (int i = 0; i < 30; ++i) script += "drag 160 450 160 150\n";
    return script + "back\ntap \"主页\"\nwait \"主页\"\n";
}

void walk(benchmark::State& state, std::size_t scrolled) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    auto env = appEnvironment(rows);
    if (!bench::server().ok()) return state.SkipWithError("the sample server did not start");
    env.back() = "TARVIO_SERVER=" + bench::server().baseURL();
    const std::string script = scratch() + "/walk-" + std::to_string(scrolled) + ".txt";
    std::ofstream(script) << walkScript(scrolled);
    std::vector<double> micros, peak, anchor, anchorPeak;
    for (auto _ : state) {
        Run r = run({appBinary(), "--headless", "--script", script}, env);
        if (r.code != 0) return state.SkipWithError(r.output.c_str());
        micros.push_back(r.wallMicros);
        peak.push_back(static_cast<double>(r.peakKilobytes) / 1024);
        Run a = cairoLine();
        if (a.code != 0) return state.SkipWithError("the Cairo line program failed");
        anchor.push_back(a.wallMicros);
        anchorPeak.push_back(static_cast<double>(a.peakKilobytes) / 1024);
    }
    bench::reportWithAnchor(state, micros, anchor);
    state.counters["peak_mb"] = bench::median(peak);
    state.counters["anchor_mb"] = bench::median(anchorPeak);
    if (scrolled) state.counters["moves"] = static_cast<double>(movesThrough(scrolled));
}

void BM_WalkBesideCairoLine(benchmark::State& state) {
    walk(state, 0);
}
BENCHMARK(BM_WalkBesideCairoLine)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

void BM_WalkScrolledThrough100kRows(benchmark::State& state) {
    walk(state, 100000);
}
BENCHMARK(BM_WalkScrolledThrough100kRows)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Twice as deep: the peak memory and the time per move must not grow with the depth.
void BM_WalkScrolledThrough200kRows(benchmark::State& state) {
    walk(state, 200000);
}
BENCHMARK(BM_WalkScrolledThrough200kRows)
    ->Arg(1000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
