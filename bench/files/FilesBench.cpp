// The cost of writing files safely, beside SQLite doing the same: replacing a small file through
// the file writer (temporary file, fsync, rename, folder fsync) against one durable SQLite commit
// of the same bytes (WAL, synchronous=FULL); appending one analytics line to files of growing
// length; and opening the record store against a bare sqlite3_open reading the same header.
// Figures and ratios: docs/benchmarks.md.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/support/BenchStats.h"
#include "platform/core/FileWriter.h"
#include "platform/data/DataModel.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "platform/services/AnalyticsReporter.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder, removed when the benchmarks end.
struct Folder {
    std::string path;
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "tarvio-bench-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        path = made ? made : "";
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

const std::string& folder() {
    static Folder folder;
    return folder.path;
}

const std::string kBytes(4096, 'x');

void BM_WriteAtomically4KB(benchmark::State& state) {
    const std::string path = folder() + "/UserDefaults.json";
    for (auto _ : state) {
        if (!plat::file::writeAtomically(path, kBytes)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteAtomically4KB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Anchor: SQLite's own durable write of the same 4 KB.
void BM_Anchor_SqliteDurableCommit4KB(benchmark::State& state) {
    const std::string path = folder() + "/anchor.sqlite";
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                 "CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES (1, ?1)", -1, &stmt, nullptr);
    for (auto _ : state) {
        sqlite3_bind_blob(stmt, 1, kBytes.data(), static_cast<int>(kBytes.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("commit failed");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_Anchor_SqliteDurableCommit4KB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The first analytics event of a run, as a tap sends it, on the caller's thread, with a file of
// state.range(0) MB left by earlier runs (lines of 150 bytes). The sync and the cutting of a
// file past its bound run on the reporter's own queue and are waited for outside the timing.
void BM_AnalyticsEventWithFileOfMB(benchmark::State& state) {
    const std::string path = folder() + "/AnalyticsEvents.jsonl";
    const std::string line(149, 'e');
    std::string existing;
    const auto bytes = static_cast<std::size_t>(state.range(0)) * 1024 * 1024;
    while (existing.size() < bytes) existing += line + "\n";
    std::vector<double> micros, next, copied;
    for (auto _ : state) {
        state.PauseTiming();
        // What an event cost before: the whole file copied with the line and synced.
        plat::file::writeAtomically(path, existing);
        auto before = std::chrono::steady_clock::now();
        plat::file::appendAtomically(path, line + "\n");
        copied.push_back(bench::microsSince(before));
        plat::file::writeAtomically(path, existing);
        {
            // The first event of a run: the file opened (and, past its bound, its cutting
            // queued), the line written.
            plat::AnalyticsReporter reporter(path);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            reporter.event("um_event_shysm");
            micros.push_back(bench::microsSince(start));
            state.PauseTiming();
            // A later event of the same run.
            before = std::chrono::steady_clock::now();
            reporter.event("um_event_fjyd");
            next.push_back(bench::microsSince(before));
            reporter.waitForBackgroundWork();
        }
        state.ResumeTiming();
    }
    bench::report(state, micros);
    state.counters["next_us"] = bench::median(next);
    state.counters["copy_before_us"] = bench::median(copied);
}
BENCHMARK(BM_AnalyticsEventWithFileOfMB)
    ->Arg(0)
    ->Arg(20)
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

std::shared_ptr<const plat::DataModel> model() {
    return plat::DataModel::fromJson(nlohmann::json::parse(R"({"version": 1, "entities": [
        {"name": "Box", "attributes": [{"name": "name", "type": "string"}]}]})"));
}

// Opening a closed store of 1,000 rows: the checks before any write, the journal set-up and
// the layout check.
void BM_OpenRecordStore(benchmark::State& state) {
    const std::string path = folder() + "/MyDatabase.sqlite";
    {
        auto store = plat::RecordStore::open(path, model());
        std::vector<plat::RecordStore::WriteOp> ops;
        for (int i = 1; i <= 1000; ++i) {
            plat::RecordStore::WriteOp op;
            op.entity = store->model().entity("Box");
            op.id = i;
            op.columns = {std::string("box ") + std::to_string(i)};
            ops.push_back(std::move(op));
        }
        store->writeAndWait(std::move(ops));
    }
    for (auto _ : state) {
        auto store = plat::RecordStore::open(path, model());
        if (!store || !store->writable()) state.SkipWithError("not opened");
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_OpenRecordStore)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Anchor: sqlite3_open_v2 of the same file reading the same header.
void BM_Anchor_SqliteOpen(benchmark::State& state) {
    const std::string path = folder() + "/MyDatabase.sqlite";
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db,
                     "PRAGMA user_version; SELECT name FROM sqlite_master WHERE type = 'table'; "
                     "PRAGMA journal_mode=WAL",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_Anchor_SqliteOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
