// The query history at up to 1,000,000 rows (five items each, written by the store generator):
// the home tab and the search at 0, 100,000 and 1,000,000 rows, the save at 100 (a code must be
// in the history), 100,000 and 1,000,000, reading every row at 100, 10,000 and 100,000. Each
// figure beside its bare-library anchor measured in the same iterations (counters median_us,
// p99_us, anchor_us and ratio):
//   - the home tab appearing, first after launch and on return from a query, beside a bare
//     sqlite3 read of what it shows (the count and the newest rows); target under 8 ms;
//   - a tap on "搜索" to the laid-out answer with its history row written, beside a bare libcurl
//     POST of the same query made at once after it, and (cold_anchor_us) the same POST made
//     after the same pause the tap follows, and (cold_floor_us) that POST followed by the
//     history row's replacement by bare sqlite3; target under 1 ms median, flat in the
//     history's length;
//   - a screen reading every row (the history list scrolled to its end) and the whole history
//     with items, beside bare sqlite3 readers; target for 10,000 rows under 20 ms and within
//     1.5 times the bare reader;
//   - saving one query of a code already in the history, beside the same replacement done by
//     bare sqlite3 on a copy of the store file;
//   - a scroll through the first 200,000 rows of the 1,000,000-row history as the list reads
//     them, timed per 100,000 rows, with the resident memory it adds between the two, beside bare
//     sqlite3 stepping the same rows in one statement; the second 100,000 must cost what the
//     first did, and add no memory.
// The sample query server is started here on a free port of 127.0.0.1.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppRegistration.h"
#include "app/DrugCodeEntry.h"
#include "app/JK_HomeTabBarController.h"
#include "app/JK_NavigationController.h"
#include "bench/history/BareHistoryReader.h"
#include "bench/query/DetailRuns.h"
#include "bench/support/BenchStats.h"
#include "bench/support/HistoryStores.h"
#include "bench/support/QueryAnswers.h"
#include "bench/support/SampleServer.h"
#include "net/ALDrugInfoDTO.h"
#include "net/CodeQueryRequestDTO.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/net/URLUtils.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"
#include "query/ALDrugDetailViewController.h"
#include "query/QueryScreens.h"
#include "query/TLHomeViewController.h"
#include "store/ALHistoryList.h"
#include "store/ALModuleDataHelper.h"
#include "tools/store-generator/HistoryGenerator.h"

namespace {

using Clock = std::chrono::steady_clock;

// Codes of the sample data, queried in turn (each query replaces its code's row).
const std::vector<std::string> kCodes = {"81000101250312000011", "6901234000016",
                                         "81000202250420000015", "6904567000036"};

std::string storePath(std::size_t rows) {
    return bench::historyFolder(rows) + "/MyDatabase.sqlite";
}

// The app's window with the tab frame, the home tab first, as the app builds it.
struct TabFrame {
    std::shared_ptr<JK_HomeTabBarController> tabs;
    std::shared_ptr<JK_NavigationController> nav;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<TLHomeViewController> home;

    TabFrame() {
        registerAppClasses();
        registerQueryScreens();
        tabs = std::make_shared<JK_HomeTabBarController>();
        nav = std::make_shared<JK_NavigationController>(tabs);
        window = std::make_shared<plat::Window>(plat::Screen::mainScreen().bounds());
        window->setRootViewController(nav);
    }
    // Shows the window: the home tab appears. Returns the home tab (null when it is not first).
    void show() {
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        if (!tabs->viewControllers().empty()) {
            home = std::dynamic_pointer_cast<TLHomeViewController>(tabs->viewControllers()[0]);
        }
    }
    std::size_t shownRows() const {
        return home && home->tableArray ? home->tableArray->size() : 0;
    }
};

// Waits until every change of the record store has been written and answered.
void awaitSaved() {
    auto context = plat::ManagedObjectContext::defaultContext();
    plat::RunLoop::main().runUntil([&] { return context->pendingObjectCount() == 0; }, 10);
}

void BM_HomeTabFirstAppearance(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    std::vector<double> micros, anchor;
    for (auto _ : state) {
        std::string error;
        if (!bench::useHistoryStore(rows, &error)) return state.SkipWithError(error.c_str());
        TabFrame frame;
        const auto start = Clock::now();
        frame.show();
        micros.push_back(bench::microsSince(start));
        if (frame.shownRows() < rows) return state.SkipWithError("the history is not shown");

        // A bare program that has just opened the file, as the app has.
        bench::BareHistoryReader bare(storePath(rows));
        const auto bareStart = Clock::now();
        bare.screenful(10);
        anchor.push_back(bench::microsSince(bareStart));
    }
    bench::reportWithAnchor(state, micros, anchor);
    plat::RecordStore::cleanUp();
}
BENCHMARK(BM_HomeTabFirstAppearance)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

void BM_HomeTabReturnFromQuery(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    std::string error;
    if (!bench::useSampleServer(&error) || !bench::useHistoryStore(rows, &error))
        return state.SkipWithError(error.c_str());
    bench::BareHistoryReader bare(storePath(rows));
    TabFrame frame;
    frame.show();
    std::vector<double> micros, anchor;
    std::size_t n = 0;
    for (auto _ : state) {
        const std::string& code = kCodes[n++ % kCodes.size()];
        drug_code_entry::openDrugDetail(*frame.home, code, drug_code_entry::kNewQuery);
        auto detail = std::dynamic_pointer_cast<ALDrugDetailViewController>(
            frame.nav->viewControllers().back());
        if (!detail || !bench::awaitLaidOutAnswer(*frame.window, *detail))
            return state.SkipWithError("the query gave no result");
        awaitSaved();
        plat::RunLoop::main().runFor(0.35);  // the push animation ends

        const auto start = Clock::now();
        frame.nav->popViewControllerAnimated(false);
        plat::RunLoop::main().drain();
        frame.window->layoutIfNeeded();
        micros.push_back(bench::microsSince(start));
        auto top = frame.home->tableArray ? frame.home->tableArray->at(0) : nullptr;
        if (!top || top->code != code) return state.SkipWithError("the query is not on top");

        const auto bareStart = Clock::now();
        bare.screenful(10);
        anchor.push_back(bench::microsSince(bareStart));
    }
    bench::reportWithAnchor(state, micros, anchor);
    bench::windDown(frame.window);
}
BENCHMARK(BM_HomeTabReturnFromQuery)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// The bare anchor of a save: the same replacement done by bare sqlite3 on a copy of the store
// file (WAL journal, synchronous=NORMAL, as the record store writes): in one transaction the
// code's row and its items go and a new row with five items comes.
class BareWriter {
  public:
    BareWriter(const std::string& store, const std::string& copy) {
        std::filesystem::copy_file(store, copy, std::filesystem::copy_options::overwrite_existing);
        sqlite3_open(copy.c_str(), &db_);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        sqlite3_prepare_v2(db_, "SELECT MAX(Z_PK) FROM ALDrugInfoModel", -1, &maxRow_, nullptr);
        if (sqlite3_step(maxRow_) == SQLITE_ROW) nextRow_ = sqlite3_column_int64(maxRow_, 0) + 1;
        sqlite3_finalize(maxRow_);
        prepare(&dropItems_,
                "DELETE FROM DrugInfoItemModel WHERE drugInfo IN (SELECT Z_PK FROM "
                "ALDrugInfoModel WHERE code = ?1)");
        prepare(&dropRow_, "DELETE FROM ALDrugInfoModel WHERE code = ?1");
        prepare(&addRow_,
                "INSERT INTO ALDrugInfoModel (Z_PK, code, prodName, produceEntName, queryDate, "
                "queryTime) VALUES (?1, ?2, '新查询', '某某制药有限公司', ?3, ?4)");
        prepare(
            &addItem_,
            "INSERT INTO DrugInfoItemModel (name, value, drugInfo) VALUES ('名称', '内容', ?1)");
    }
    ~BareWriter() {
        for (auto* stmt : {dropItems_, dropRow_, addRow_, addItem_}) sqlite3_finalize(stmt);
        sqlite3_close(db_);
        std::filesystem::remove(copyPath());
    }
    void replace(const std::string& code, double since2001) {
        exec("BEGIN IMMEDIATE");
        const std::string date = plat::strformat("%f", since2001);
        for (auto* stmt : {dropItems_, dropRow_}) {
            sqlite3_bind_text(stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            step(stmt);
        }
        const std::int64_t row = nextRow_++;
        sqlite3_bind_int64(addRow_, 1, row);
        sqlite3_bind_text(addRow_, 2, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(addRow_, 3, date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(addRow_, 4, since2001 + 978307200.0);
        step(addRow_);
        for (int k = 0; k < 5; ++k) {
            sqlite3_bind_int64(addItem_, 1, row);
            step(addItem_);
        }
        exec("COMMIT");
    }

  private:
    std::string copyPath() const {
        const char* name = db_ ? sqlite3_db_filename(db_, "main") : nullptr;
        return name ? name : "";
    }
    void prepare(sqlite3_stmt** stmt, const char* sql) {
        sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr);
    }
    static void step(sqlite3_stmt* stmt) {
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    void exec(const std::string& sql) { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* maxRow_ = nullptr;
    sqlite3_stmt* dropItems_ = nullptr;
    sqlite3_stmt* dropRow_ = nullptr;
    sqlite3_stmt* addRow_ = nullptr;
    sqlite3_stmt* addItem_ = nullptr;
    std::int64_t nextRow_ = 1;
};

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

void BM_HomeTabSearch(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    std::string error;
    if (!bench::useSampleServer(&error) || !bench::useHistoryStore(rows, &error))
        return state.SkipWithError(error.c_str());
    TabFrame frame;
    frame.show();
    auto& home = *frame.home;

    // The anchor: the same enciphered query POSTed by libcurl on a kept connection.
    auto request = std::make_shared<CodeQueryRequestDTO>();
    request->code = kCodes[0];
    request->format = "1";
    request->type = "1";
    const std::string body =
        "requestdata=" + plat::url::percentEncode(request->paramter()["requestdata"]);
    // The floor: what libcurl and sqlite3 alone take, after the pause, for the query and the
    // history row's replacement (on a copy of the store) done one after the other.
    BareWriter bareSave(storePath(rows), bench::historyFolder(rows) + "/bare-floor.sqlite");
    const std::string url = bench::server().baseURL() + "/drug/query";
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);

    std::vector<double> micros, anchor, answered, coldAnchor, coldFloor;
    std::size_t n = 0;
    for (auto _ : state) {
        const std::string& code = kCodes[n++ % kCodes.size()];
        if (!home.inputField->isEditing() && !bench::tapView(*frame.window, *home.inputField))
            return state.SkipWithError("the code field did not take the tap");
        if (!home.inputField->text().empty() &&
            !bench::tapView(*frame.window, *home.deleteAllCharBtn))
            return state.SkipWithError("the clear button did not take the tap");
        frame.window->sendText(code);
        plat::RunLoop::main().runFor(0.3);
        frame.window->layoutIfNeeded();

        const auto start = Clock::now();
        bench::tapView(*frame.window, *home.searchBtn);
        auto detail = std::dynamic_pointer_cast<ALDrugDetailViewController>(
            frame.nav->viewControllers().back());
        if (!detail) return state.SkipWithError("\"搜索\" opened no detail screen");
        const bool laidOut = bench::awaitLaidOutAnswer(*frame.window, *detail);
        answered.push_back(bench::microsSince(start));
        awaitSaved();
        micros.push_back(bench::microsSince(start));
        if (!laidOut) return state.SkipWithError("the query gave no result");

        const auto bareStart = Clock::now();
        if (curl_easy_perform(easy) != CURLE_OK) return state.SkipWithError("bare POST failed");
        anchor.push_back(bench::microsSince(bareStart));

        frame.nav->popViewControllerAnimated(false);
        plat::RunLoop::main().drain();

        // The tap comes after the pause of typing, when this machine's threads (the server's
        // too) have gone idle and take longer to wake: the bare POST once more, after as long.
        plat::RunLoop::main().runFor(0.3);
        const auto coldStart = Clock::now();
        if (curl_easy_perform(easy) != CURLE_OK) return state.SkipWithError("bare POST failed");
        coldAnchor.push_back(bench::microsSince(coldStart));
        bareSave.replace(code, 900000000.0 + double(n));
        coldFloor.push_back(bench::microsSince(coldStart));
    }
    curl_easy_cleanup(easy);
    bench::reportWithAnchor(state, micros, anchor);
    // Before the history row is written: the answer laid out on the detail screen.
    state.counters["laid_out_us"] = bench::median(answered);
    state.counters["cold_anchor_us"] = bench::median(coldAnchor);
    state.counters["cold_floor_us"] = bench::median(coldFloor);
    state.counters["rows_after"] = static_cast<double>(frame.shownRows());
    bench::windDown(frame.window);
}
BENCHMARK(BM_HomeTabSearch)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// Runs `app` first after launch (the store set up again before each run) and `bare` on a bare
// reader that has just opened the file, in turn; `app` answers whether it read every row.
template <class App, class Bare>
void firstAfterLaunch(benchmark::State& state, App app, Bare bare) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    std::vector<double> micros, anchor;
    for (auto _ : state) {
        std::string error;
        if (!bench::useHistoryStore(rows, &error)) return state.SkipWithError(error.c_str());
        const auto start = Clock::now();
        const bool complete = app(rows);
        micros.push_back(bench::microsSince(start));
        if (!complete) return state.SkipWithError("rows are missing");
        // A long list's records are freed on a queue of their own once it goes; the bare
        // reader runs after that, on a machine as quiet as the app had.
        ALHistoryList::waitForReleases();

        bench::BareHistoryReader reader(storePath(rows));
        const auto bareStart = Clock::now();
        bare(reader);
        anchor.push_back(bench::microsSince(bareStart));
    }
    bench::reportWithAnchor(state, micros, anchor);
    plat::RecordStore::cleanUp();
}

// Every row of the history as a screen scrolled to its end reads them, beside a bare read of
// what the rows show.
void BM_HistoryEveryRow(benchmark::State& state) {
    firstAfterLaunch(
        state,
        [](std::size_t rows) {
            std::size_t read = 0, listed = 0;
            ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryRows(
                [&](std::shared_ptr<ALHistoryList> list, bool) {
                    listed = list->size();
                    for (std::size_t i = 0; i < listed; ++i) read += list->at(i) ? 1 : 0;
                });
            return read == listed && listed >= rows;
        },
        [](bench::BareHistoryReader& reader) { reader.allRows(); });
}
BENCHMARK(BM_HistoryEveryRow)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// The whole history with all its rows hold and their items (getSearchHistoryList), beside a
// bare read of the same.
void BM_HistoryEveryRowWithItems(benchmark::State& state) {
    firstAfterLaunch(
        state,
        [](std::size_t rows) {
            std::size_t read = 0;
            ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryList(
                [&](std::vector<std::shared_ptr<ALDrugInfoDTO>> list, bool) {
                    read = list.size();
                });
            return read >= rows;
        },
        [](bench::BareHistoryReader& reader) { reader.allRowsAndItems(); });
}
BENCHMARK(BM_HistoryEveryRowWithItems)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// One query saved to the history (a code already in it: its old row goes in the same write),
// timed until its completion has run on the main loop.
void BM_HistorySaveReplacingCode(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    std::string error;
    if (!bench::useHistoryStore(rows, &error)) return state.SkipWithError(error.c_str());
    BareWriter bare(storePath(rows), bench::historyFolder(rows) + "/bare-anchor.sqlite");
    history_generator::Options generated;
    std::vector<double> micros, anchor;
    long n = 0;
    for (auto _ : state) {
        // Codes spread over the whole history, as queries of old codes would be.
        const std::size_t which = (std::size_t(n) * 7919) % rows;
        const std::string code = history_generator::codeOf(generated, which);
        const double time = 900000000.0 + double(n++);
        bool done = false;
        const auto start = Clock::now();
        ALModuleDataHelper::sharedALModuleDataHelper().saveDrugHistoryData(
            bench::queryAnswer(code, time), [&](const std::string&, bool) { done = true; });
        plat::RunLoop::main().runUntil([&] { return done; }, 10);
        micros.push_back(bench::microsSince(start));

        const auto bareStart = Clock::now();
        bare.replace(code, time);
        anchor.push_back(bench::microsSince(bareStart));
    }
    bench::reportWithAnchor(state, micros, anchor);
    plat::RecordStore::cleanUp();
}
BENCHMARK(BM_HistorySaveReplacingCode)
    ->Arg(100)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

// The resident memory of this process, in kilobytes (/proc/self/statm).
double residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024;
}

// Rows through the list as a scroll reads them (each next run read ahead), at any depth.
void BM_HistoryScrollAtDepth(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t kLeg = 100000;
    std::vector<double> first, second, growth, anchorFirst, anchorSecond;
    for (auto _ : state) {
        std::string error;
        if (!bench::useHistoryStore(rows, &error)) return state.SkipWithError(error.c_str());
        std::shared_ptr<ALHistoryList> list;
        ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryRows(
            [&](std::shared_ptr<ALHistoryList> l, bool) { list = std::move(l); });
        if (!list || list->size() < 2 * kLeg) return state.SkipWithError("too few rows");
        std::size_t read = 0;
        auto leg = [&](std::size_t from) {
            const auto start = Clock::now();
            for (std::size_t i = from; i < from + kLeg; ++i) read += list->at(i) ? 1 : 0;
            return bench::microsSince(start);
        };
        first.push_back(leg(0));
        ALHistoryList::waitForReleases();
        const double resident = residentKilobytes();
        second.push_back(leg(kLeg));
        ALHistoryList::waitForReleases();
        growth.push_back(residentKilobytes() - resident);
        if (read != 2 * kLeg) return state.SkipWithError("rows are missing");
        list.reset();
        ALHistoryList::waitForReleases();

        bench::BareHistoryReader reader(storePath(rows));
        double atMark = 0;
        const double whole = reader.leadingRows(2 * kLeg, kLeg, &atMark);
        anchorFirst.push_back(atMark);
        anchorSecond.push_back(whole - atMark);
    }
    bench::reportWithAnchor(state, second, anchorSecond);
    state.counters["first_us"] = bench::median(first);
    state.counters["depth_ratio"] = bench::median(second) / bench::median(first);
    state.counters["anchor_first_us"] = bench::median(anchorFirst);
    state.counters["grown_kb"] = bench::median(growth);
    plat::RecordStore::cleanUp();
}
BENCHMARK(BM_HistoryScrollAtDepth)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
