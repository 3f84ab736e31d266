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

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

#include "bench/support/BenchStats.h"
#include "bench/support/SampleServer.h"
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

namespace {

const std::string kCode = "6901234000016";  // a known product barcode of the sample data

std::shared_ptr<CodeQueryRequestDTO> query() {
    auto r = std::make_shared<CodeQueryRequestDTO>();
    r->code = kCode;
    r->format = "0";
    r->type = "2";
    return r;
}

void BM_DrugQueryEndToEnd(benchmark::State& state) {
    std::string error;
    if (!bench::useSampleServer(&error)) return state.SkipWithError(error.c_str());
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
        micros.push_back(bench::microsSince(start));
        if (!success) return state.SkipWithError("the query failed");
    }
    bench::report(state, micros);
    plat::RunLoop::main().runFor(0.2);  // let the last history save finish
    plat::RecordStore::cleanUp();
}
BENCHMARK(BM_DrugQueryEndToEnd)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The same POST through the app's HTTP client alone (network thread, answer read as JSON, result
// on the main loop), without the query's enciphering, mapping and history save.
void BM_ClientPost(benchmark::State& state) {
    if (!bench::server().ok()) return state.SkipWithError("the sample server did not start");
    const nlohmann::json parameters = query()->paramter();
    const std::string url = bench::server().baseURL() + "/drug/query";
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
        micros.push_back(bench::microsSince(start));
        if (!success) return state.SkipWithError("the POST failed");
    }
    bench::report(state, micros);
}
BENCHMARK(BM_ClientPost)->Iterations(2000)->Unit(benchmark::kMicrosecond);

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

void BM_BareCurlPost(benchmark::State& state) {
    if (!bench::server().ok()) return state.SkipWithError("the sample server did not start");
    // The same enciphered body the query sends, prepared once.
    const std::string body =
        "requestdata=" + plat::url::percentEncode(query()->paramter()["requestdata"]);
    const std::string url = bench::server().baseURL() + "/drug/query";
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
        micros.push_back(bench::microsSince(start));
    }
    curl_easy_cleanup(easy);
    bench::report(state, micros);
}
BENCHMARK(BM_BareCurlPost)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
