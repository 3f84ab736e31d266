// The drug-code query end to end on loopback (encipher, POST, read and map the answer, save to
// the history; timed until the caller's callback has run on the main loop), against a bare
// libcurl POST of the same request on a kept connection, and between the two the same POST
// through the app's HTTP client alone. Each reports its median and 99th
// percentile per request (counters median_us, p99_us). Target: end to end under 2 ms median.
//
// The sample query server is started here on a free port of 127.0.0.1 (TARVIO_QUERY_SERVER_BIN
// names another binary).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "net/CodeQueryRequestDTO.h"
#include "net/DataManager.h"
#include "net/NetHttpClient.h"
#include "net/ResponseDTO.h"
#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/URLUtils.h"
#include "store/ALModuleDataHelper.h"

namespace fs = std::filesystem;

namespace {

const std::string kCode = "6901234000016";  // a known product barcode of the sample data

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

std::shared_ptr<CodeQueryRequestDTO> query() {
    auto r = std::make_shared<CodeQueryRequestDTO>();
    r->code = kCode;
    r->format = "0";
    r->type = "2";
    return r;
}

void BM_DrugQueryEndToEnd(benchmark::State& state) {
    if (!server().ok()) return state.SkipWithError("the sample server did not start");
    plat::Settings::shared().setAppDataDir(server().folder() + "/data");
    plat::Settings::shared().set(plat::setting::kServerBaseURL, server().baseURL());
    std::string error;
    if (!plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", &error)) {
        return state.SkipWithError(error.c_str());
    }
    DataManager::sharedManager().setHttpClient(std::make_shared<NetHttpClient>(server().baseURL()));
    auto& helper = ALModuleDataHelper::sharedALModuleDataHelper();
    std::vector<double> micros;
    for (auto _ : state) {
        bool done = false, success = false;
        const auto start = std::chrono::steady_clock::now();
        helper.getDrugInfo(query(), "1", nullptr, [&](std::shared_ptr<ResponseDTO>, bool ok) {
            done = true;
            success = ok;
        });
        plat::RunLoop::main().runUntil([&] { return done; }, 10);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        if (!success) return state.SkipWithError("the query failed");
    }
    report(state, micros);
    plat::RunLoop::main().runFor(0.2);  // let the last history save finish
    plat::RecordStore::cleanUp();
}
BENCHMARK(BM_DrugQueryEndToEnd)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The same POST through the app's HTTP client alone (network thread, answer read as JSON, result
// on the main loop), without the query's enciphering, mapping and history save.
void BM_ClientPost(benchmark::State& state) {
    if (!server().ok()) return state.SkipWithError("the sample server did not start");
    const nlohmann::json parameters = query()->paramter();
    const std::string url = server().baseURL() + "/drug/query";
    std::vector<double> micros;
    for (auto _ : state) {
        bool done = false, success = false;
        const auto start = std::chrono::steady_clock::now();
        auto client = std::make_shared<plat::HTTPClient>();
        client->POST(
            url, parameters,
            [&](auto&, auto&) {
                done = true;
                success = true;
            },
            [&](auto&, auto&) { done = true; });
        plat::RunLoop::main().runUntil([&] { return done; }, 10);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        if (!success) return state.SkipWithError("the POST failed");
    }
    report(state, micros);
}
BENCHMARK(BM_ClientPost)->Iterations(2000)->Unit(benchmark::kMicrosecond);

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

void BM_BareCurlPost(benchmark::State& state) {
    if (!server().ok()) return state.SkipWithError("the sample server did not start");
    // The same enciphered body the query sends, prepared once.
    const std::string body =
        "requestdata=" + plat::url::percentEncode(query()->paramter()["requestdata"]);
    const std::string url = server().baseURL() + "/drug/query";
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (curl_easy_perform(easy) != CURLE_OK) {
            state.SkipWithError("POST failed");
            break;
        }
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    curl_easy_cleanup(easy);
    report(state, micros);
}
BENCHMARK(BM_BareCurlPost)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
