// A save the file refuses, with a history of 10,000 rows (five items each) in memory: replacing
// a code's row fails, and the context undoes the delete of the old row and its items and drops
// the new ones before the completion runs. Timed until that completion has run on the main loop.
// Anchor: the same refused transaction through bare sqlite3 on a table of the same shape.
// Aim: a failed save costs no more than a few times the bare refusal, and well under 1 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "bench/support/QueryAnswers.h"
#include "net/ALDrugInfoDTO.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "store/ALModuleDataHelper.h"

namespace {

constexpr int kRows = 10000;

const char* const kRefuse =
    "CREATE TRIGGER refuse_row BEFORE DELETE ON \"ALDrugInfoModel\" "
    "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";

std::string freshFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarvio-fail-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? made : "/tmp";
}

bool saveHistory(const std::shared_ptr<ALDrugInfoDTO>& info) {
    bool done = false, ok = false;
    ALModuleDataHelper::sharedALModuleDataHelper().saveDrugHistoryData(
        info, [&](const std::string&, bool success) { done = true, ok = success; });
    plat::RunLoop::main().runUntil([&] { return done; }, 10);
    return ok;
}

void exec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_FailedHistoryReplaceIsUndone(benchmark::State& state) {
    const std::string folder = freshFolder();
    plat::RecordStore::cleanUp();
    plat::Settings::shared().setAppDataDir(folder + "/data");
    plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite");
    for (int i = 0; i < kRows; ++i)
        saveHistory(bench::queryAnswer(plat::strformat("%020d", i), 800000000.0 + 60.0 * i));
    auto store = plat::RecordStore::defaultStore();
    store->waitIdle();
    exec(store->path(), kRefuse);
    int n = 0, failed = 0;
    for (auto _ : state) {
        if (!saveHistory(bench::queryAnswer(plat::strformat("%020d", n % kRows), 900000000.0 + n)))
            ++failed;
        ++n;
    }
    state.counters["failed"] = failed;
    plat::RecordStore::cleanUp();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_FailedHistoryReplaceIsUndone)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The anchor: bare sqlite3, a file of the same shape, the same refused delete-and-insert.
void BM_BareSqliteRefusedReplace(benchmark::State& state) {
    const std::string folder = freshFolder();
    const std::string path = folder + "/bare.sqlite";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE \"ALDrugInfoModel\" (Z_PK INTEGER PRIMARY KEY, code TEXT, "
                 "prodName TEXT, produceEntName TEXT, queryDate TEXT);"
                 "CREATE TABLE item (Z_PK INTEGER PRIMARY KEY, row INTEGER, name TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 1; i <= kRows; ++i) {
        sqlite3_exec(db,
                     plat::strformat("INSERT INTO \"ALDrugInfoModel\" VALUES (%d, '%020d', 'n', "
                                     "'m', '1');",
                                     i, i)
                         .c_str(),
                     nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kRefuse, nullptr, nullptr, nullptr);
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM \"ALDrugInfoModel\" WHERE Z_PK = ?1", -1, &del, nullptr);
    int n = 0, failed = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(del, 1, 1 + n % kRows);
        if (sqlite3_step(del) != SQLITE_DONE) ++failed;
        sqlite3_reset(del);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        ++n;
    }
    state.counters["failed"] = failed;
    sqlite3_finalize(del);
    sqlite3_close(db);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_BareSqliteRefusedReplace)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
