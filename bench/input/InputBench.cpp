// What the limits on outside input cost, each beside its bare library in the same run:
//  - a typical drug answer read through the JSON reading entry / nlohmann::json::parse;
//  - a hostile answer of 100,000 nested arrays refused / parsed by the library;
//  - the flow page read by the web view's reader / gumbo's parse and free alone;
//  - a page of 100,000 nested elements refused (the library alone takes seconds and then
//    overflows the stack freeing it, so it has no anchor);
//  - a 256 MB answer through the HTTP client (cut off at 4 MB) / a bare libcurl GET of it,
//    with the growth of the process's peak memory as counters.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <gumbo.h>
#include <sys/resource.h>

#include <string>

#include "bench/support/SampleServer.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/JsonInput.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/WebViewDocument.h"

namespace {

std::string drugAnswerText() {
    std::string items;
    for (int i = 0; i < 10; ++i) {
        if (i) items += ",";
        items += R"({"itemId":"item)" + std::to_string(i) +
                 R"(","name":"批准文号","value":"国药准字Z2025010)" + std::to_string(i) +
                 R"(","showType":"1"})";
    }
    return R"({"retCode":0,"retMessage":"查询成功","Id":"D01","code":"81000101250312000011",)"
           R"("prodName":"舒和感冒颗粒","produceEntName":"青岩药业股份有限公司",)"
           R"("prodImgUrl":"http://127.0.0.1/images/D01.png","liuxiangUrl":"code=1","items":[)" +
           items + "]}";
}

std::string nestedArrays(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// A flow page as the sample server writes it: a title, a heading and a table of 30 rows.
std::string flowPage() {
    std::string rows;
    for (int i = 0; i < 30; ++i) {
        rows += "<tr><td>2025-03-" + std::to_string(10 + i % 20) +
                "</td><td>青岩药业股份有限公司</td><td>发货至 康和大药房</td></tr>\n";
    }
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>药品流向</title>"
           "<style>td{padding:4px}</style></head><body><h1>药品流向</h1><p>监管码："
           "81000101250312000011</p><table><tr><th>日期</th><th>企业</th><th>环节</th></tr>" +
           rows + "</table></body></html>";
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ReadJsonInput_DrugAnswer(benchmark::State& state) {
    const std::string text = drugAnswerText();
    for (auto _ : state) benchmark::DoNotOptimize(plat::readJsonInput(text));
}
BENCHMARK(BM_ReadJsonInput_DrugAnswer);

void BM_Anchor_LibraryParse_DrugAnswer(benchmark::State& state) {
    const std::string text = drugAnswerText();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, false));
}
BENCHMARK(BM_Anchor_LibraryParse_DrugAnswer);

void BM_ReadJsonInput_Refuse100kNested(benchmark::State& state) {
    const std::string text = nestedArrays(100000);
    for (auto _ : state) benchmark::DoNotOptimize(plat::readJsonInput(text));
}
BENCHMARK(BM_ReadJsonInput_Refuse100kNested)->Unit(benchmark::kMicrosecond);

void BM_Anchor_LibraryParse_100kNested(benchmark::State& state) {
    const std::string text = nestedArrays(100000);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, false));
}
BENCHMARK(BM_Anchor_LibraryParse_100kNested)->Unit(benchmark::kMicrosecond);

void BM_ReadPage_FlowPage(benchmark::State& state) {
    const std::string html = flowPage();
    for (auto _ : state) benchmark::DoNotOptimize(plat::WebViewDocument::parse(html));
}
BENCHMARK(BM_ReadPage_FlowPage)->Unit(benchmark::kMicrosecond);

void BM_Anchor_GumboParseAndFree_FlowPage(benchmark::State& state) {
    const std::string html = flowPage();
    for (auto _ : state) {
        GumboOutput* out =
            gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
        benchmark::DoNotOptimize(out);
        gumbo_destroy_output(&kGumboDefaultOptions, out);
    }
}
BENCHMARK(BM_Anchor_GumboParseAndFree_FlowPage)->Unit(benchmark::kMicrosecond);

void BM_ReadPage_Refuse100kNested(benchmark::State& state) {
    const std::string html = "<body>" + repeated("<div>", 100000) + "x";
    for (auto _ : state) benchmark::DoNotOptimize(plat::WebViewDocument::parse(html));
}
BENCHMARK(BM_ReadPage_Refuse100kNested)->Unit(benchmark::kMicrosecond);

// 500,000 flat elements, 3.5 MB: within the size limit, read whole it cost about 0.5 GB and 10 s.
void BM_ReadPage_Refuse500kFlat(benchmark::State& state) {
    const std::string html = "<html><body>" + repeated("<b>字</b>", 500000);
    for (auto _ : state) benchmark::DoNotOptimize(plat::WebViewDocument::parse(html));
}
BENCHMARK(BM_ReadPage_Refuse500kFlat)->Unit(benchmark::kMicrosecond);

const char* const kHugePath = "/sample/huge?bytes=268435456&length=chunked";

// Run these two alone (--benchmark_filter=Huge) for the memory counters: the peak only grows.
void BM_HugeAnswer_HTTPClient(benchmark::State& state) {
    if (!bench::server().ok()) return state.SkipWithError("the sample server did not start");
    plat::RunLoop::main().bindToCurrentThread();
    const long before = peakKilobytes();
    auto client = std::make_shared<plat::HTTPClient>();
    for (auto _ : state) {
        bool done = false;
        client->GET(
            bench::server().baseURL() + kHugePath, nullptr,
            [&](const std::shared_ptr<plat::HTTPTask>&, const nlohmann::json&) { done = true; },
            [&](const std::shared_ptr<plat::HTTPTask>&, const plat::HTTPError&) { done = true; });
        while (!done) plat::RunLoop::main().runFor(0.01);
    }
    state.counters["peak_growth_MB"] = static_cast<double>(peakKilobytes() - before) / 1024;
}
BENCHMARK(BM_HugeAnswer_HTTPClient)->Unit(benchmark::kMillisecond)->Iterations(3);

std::size_t keep(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_Anchor_BareLibcurl_HugeAnswer(benchmark::State& state) {
    if (!bench::server().ok()) return state.SkipWithError("the sample server did not start");
    const long before = peakKilobytes();
    const std::string url = bench::server().baseURL() + kHugePath;
    for (auto _ : state) {
        std::string body;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        benchmark::DoNotOptimize(body.size());
    }
    state.counters["peak_growth_MB"] = static_cast<double>(peakKilobytes() - before) / 1024;
}
BENCHMARK(BM_Anchor_BareLibcurl_HugeAnswer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
