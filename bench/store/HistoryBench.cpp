// Query history of 10,000 rows (five items each) in a store file in a temporary folder:
// saving one query (until its completion has run on the main loop) and listing all rows newest
// first. Targets: save under 1 ms, list under 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "bench/support/QueryAnswers.h"
#include "net/ALDrugInfoDTO.h"
#include "net/DrugInfoItemDTO.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "store/ALDrugInfoModel.h"
#include "store/ALModuleDataHelper.h"
#include "store/DrugInfoItemModel.h"

namespace {

constexpr int kRows = 10000;
constexpr int kItems = 5;
constexpr double kFirstTime = 800000000.0;  // seconds since 2001

std::string makeFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarvio-bench-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? made : "/tmp";
}

// A fresh store with kRows history rows, one query a minute.
void fillStore(const std::string& folder) {
    plat::RecordStore::cleanUp();
    std::filesystem::remove_all(folder + "/data");
    plat::Settings::shared().setAppDataDir(folder + "/data");
    plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite");
    auto ctx = plat::ManagedObjectContext::defaultContext();
    ALModuleDataHelper::sharedALModuleDataHelper();  // registers the entity classes
    for (int i = 0; i < kRows; ++i) {
        auto row = ctx->create<ALDrugInfoModel>();
        row->setCode(plat::strformat("%020d", i));
        row->setProdName("药品名称 " + std::to_string(i));
        row->setProduceEntName("某某制药有限公司");
        row->setProdImgUrl("http://127.0.0.1:8080/img/" + std::to_string(i) + ".png");
        row->setQueryInfo("查询信息");
        row->setQueryDate(plat::strformat("%f", kFirstTime + 60.0 * i));
        for (int k = 0; k < kItems; ++k) {
            auto item = ctx->create<DrugInfoItemModel>();
            item->setItemId("item" + std::to_string(k));
            item->setName("名称" + std::to_string(k));
            item->setValue("内容" + std::to_string(k));
            item->setShowType("1");
            row->addItemsObject(item);
        }
    }
    ctx->saveAndWait();
}

void removeFolder();

const std::string& folder() {
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string& f = []() -> const std::string& {
        auto* made = new std::string(makeFolder());
        std::atexit(removeFolder);
        return *made;
    }();
    return f;
}

void saveAndWaitForAnswer(const std::shared_ptr<ALDrugInfoDTO>& info) {
    bool done = false;
    ALModuleDataHelper::sharedALModuleDataHelper().saveDrugHistoryData(
        info, [&](const std::string&, bool) { done = true; });
    plat::RunLoop::main().runUntil([&] { return done; }, 10);
}

// A query of a code not yet in the history: one new row with its items.
void BM_HistorySaveNewCode(benchmark::State& state) {
    fillStore(folder());
    int n = 0;
    for (auto _ : state) {
        saveAndWaitForAnswer(
            bench::queryAnswer(plat::strformat("9%019d", n), kFirstTime + 1e6 + n));
        ++n;
    }
}
BENCHMARK(BM_HistorySaveNewCode)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// A query of a code already in the history: the old row and its items go, the new one comes,
// in one write.
void BM_HistorySaveReplacingCode(benchmark::State& state) {
    fillStore(folder());
    int n = 0;
    for (auto _ : state) {
        saveAndWaitForAnswer(
            bench::queryAnswer(plat::strformat("%020d", n % kRows), kFirstTime + 1e6 + n));
        ++n;
    }
}
BENCHMARK(BM_HistorySaveReplacingCode)->Unit(benchmark::kMicrosecond)->Iterations(2000);

std::size_t listAll() {
    std::size_t rows = 0;
    ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryList(
        [&](std::vector<std::shared_ptr<ALDrugInfoDTO>> list, bool) {
            rows = list.size();
            benchmark::DoNotOptimize(list.data());
        });
    return rows;
}

// The whole history as ALDrugInfoDTO records, newest first, with items and day texts, as the
// home tab and the history list ask for it again and again.
void BM_HistoryListAll(benchmark::State& state) {
    fillStore(folder());
    listAll();  // the first list after launch is measured below
    std::size_t rows = 0;
    for (auto _ : state) rows = listAll();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_HistoryListAll)->Unit(benchmark::kMillisecond)->Iterations(30);

// The first list after launch: every row and item is read from the file.
void BM_HistoryListAllFirstAfterLaunch(benchmark::State& state) {
    fillStore(folder());
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plat::RecordStore::cleanUp();
        plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite");
        state.ResumeTiming();
        rows = listAll();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_HistoryListAllFirstAfterLaunch)->Unit(benchmark::kMillisecond)->Iterations(10);

// Closes and removes the temporary store when the benchmarks end.
void removeFolder() {
    plat::RecordStore::cleanUp();
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
}

}  // namespace
