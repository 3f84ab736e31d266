// The drug detail screen end to end on loopback: from the push of a new ALDrugDetailViewController
// (its viewDidLoad sends the query) until the answer has been laid out and the window has laid
// out (result layout, recall banner, information rows). The product picture's download runs on
// its own and is not waited for. Reports the median and 99th percentile per run (counters
// median_us, p99_us). Target: median under 20 ms.
//
// The sample query server is started here on a free port of 127.0.0.1 (TARVIO_QUERY_SERVER_BIN
// names another binary).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "app/JK_NavigationController.h"
#include "net/DataManager.h"
#include "net/NetHttpClient.h"
#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Window.h"
#include "query/ALDrugDetailViewController.h"

namespace fs = std::filesystem;

namespace {

class SampleServer {
  public:
    SampleServer() {
        std::string tmpl = (fs::temp_directory_path() / "tarvio-bench-XXXXXX").string();
        folder_ = mkdtemp(tmpl.data()) ? tmpl : "/tmp";
        const std::string out = folder_ + "/server.out";
        const char* env = std::getenv("TARVIO_QUERY_SERVER_BIN");
#ifdef TARVIO_QUERY_SERVER_BIN
        const std::string binary = env && *env ? env : TARVIO_QUERY_SERVER_BIN;
#else
        const std::string binary = env && *env ? env : "tarvio-query-server";
#endif
        pid_ = fork();
        if (pid_ == 0) {
            freopen(out.c_str(), "w", stdout);
            freopen((folder_ + "/server.err").c_str(), "w", stderr);
            execl(binary.c_str(), binary.c_str(), "--port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500 && port_ == 0; ++i) {
            std::ifstream in(out);
            std::string word, address;
            if (in >> word >> word >> address) {
                port_ = std::atoi(address.substr(address.find(':') + 1).c_str());
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }
    ~SampleServer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    bool ok() const {
        return port_ > 0;
    }
    std::string baseURL() const {
        return "http://127.0.0.1:" + std::to_string(port_);
    }
    const std::string& folder() const {
        return folder_;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string folder_;
};

SampleServer& server() {
    static SampleServer s;
    return s;
}

void report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_DetailScreen(benchmark::State& state, const std::string& code) {
    if (!server().ok()) return state.SkipWithError("the sample server did not start");
    plat::Settings::shared().setAppDataDir(server().folder() + "/data");
    plat::Settings::shared().set(plat::setting::kServerBaseURL, server().baseURL());
    std::string error;
    if (!plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", &error)) {
        return state.SkipWithError(error.c_str());
    }
    DataManager::sharedManager().setHttpClient(std::make_shared<NetHttpClient>(server().baseURL()));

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
        detail->operType = "1";
        const auto start = std::chrono::steady_clock::now();
        nav->pushViewController(detail, false);
        plat::RunLoop::main().runUntil([&] { return detail->hasAnswer(); }, 10);
        window->layoutIfNeeded();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        if (!detail->drugDto) return state.SkipWithError("the query gave no result");
        nav->popViewControllerAnimated(false);
        plat::RunLoop::main().drain();
    }
    report(state, micros);
    plat::RunLoop::main().runFor(0.3);  // let the last history save and picture finish
    window.reset();
    plat::RecordStore::cleanUp();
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
