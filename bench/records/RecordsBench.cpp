// Mapping one typical drug-query answer (10 items) onto ALDrugInfoDTO, and enciphering one code
// query's form parameters.
#include <benchmark/benchmark.h>

#include "net/ALDrugInfoDTO.h"
#include "net/CodeQueryRequestDTO.h"
#include "net/ZXCryptUtils.h"
#include "platform/foundation/Settings.h"
#include "platform/net/JsonMapper.h"

namespace {

// Builds the answer text as one JSON object: ten items joined into an array, each with an itemId,
// a name, a value ending in its index and a showType that is "3" for indices 7 and 8 (ids isRecall
// and isRecallContent) and "1" for the other eight.
std::string drugAnswerText() {
    std::string items;
    const char* names[] = {"批准文号", "剂型",     "规格",     "包装规格", "生产日期",
                           "有效期至", "生产批号", "是否召回", "召回说明", "药品本位码"};
    const char* ids[] = {"approval",        "form",        "guige", "pack",
                         "productDate",     "expiredDate", "batch", "isRecall",
                         "isRecallContent", "standard"};
    for (int i = 0; i < 10; ++i) {
        // A comma goes before every item except the first, so the array has no trailing comma.
        if (i) items += ",";
        items += std::string(R"({"itemId":")") + ids[i] + R"(","name":")" + names[i] +
                 R"(","value":"示例值 )" + std::to_string(i) + R"(","showType":")" +
                 (i == 7 || i == 8 ? "3" : "1") + R"("})";
    }
    // The items array is closed by the final "]}", after the top-level fields with retCode 0.
    return R"({"retCode":0,"retMessage":"查询成功","Id":"1024","code":"81234567890123456789",)"
           R"("prodName":"阿莫西林胶囊","produceEntName":"示例制药有限公司",)"
           R"("prodImgUrl":"http://127.0.0.1/img/81234567890123456789.png",)"
           R"("liuxiangUrl":"code=81234567890123456789","items":[)" +
           items + "]}";
}

void BM_MapDrugAnswer(benchmark::State& state) {
    // The text is parsed once, outside the loop, so only the mapping onto ALDrugInfoDTO is timed.
    const nlohmann::json answer = nlohmann::json::parse(drugAnswerText());
    for (auto _ : state) {
        auto drug = plat::MappedRecord::fromDictionary<ALDrugInfoDTO>(answer);
        benchmark::DoNotOptimize(drug);
    }
}
BENCHMARK(BM_MapDrugAnswer);

// The same, including parsing the answer's text, as the HTTP client hands it over.
void BM_ParseAndMapDrugAnswer(benchmark::State& state) {
    // The text is built once; each iteration then pays for both parsing and mapping.
    const std::string text = drugAnswerText();
    for (auto _ : state) {
        auto answer = plat::parseJson(text);
        auto drug = plat::MappedRecord::fromDictionary<ALDrugInfoDTO>(*answer);
        benchmark::DoNotOptimize(drug);
    }
}
BENCHMARK(BM_ParseAndMapDrugAnswer);

// The answer reader's parse alone (integers beyond 64 bits kept as their digits), beside the
// JSON library's own parse of the same text.
void BM_ParseDrugAnswer(benchmark::State& state) {
    const std::string text = drugAnswerText();
    for (auto _ : state) {
        auto answer = plat::parseJson(text);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_ParseDrugAnswer);

void BM_ParseDrugAnswerBareLibrary(benchmark::State& state) {
    const std::string text = drugAnswerText();
    for (auto _ : state) {
        // With no callback and exceptions turned off, a parse error gives a discarded value
        // instead of throwing, so this loop never needs a try block.
        auto answer = nlohmann::json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_ParseDrugAnswerBareLibrary);

void BM_EncipherCodeQuery(benchmark::State& state) {
    CodeQueryRequestDTO request;
    request.format = "1";
    request.code = "81234567890123456789";
    request.imei = "0123456789ABCDEF0123456789ABCDEF";
    request.address = "";
    request.type = "2";
    plat::Settings::shared().value(plat::setting::kCodeQueryKey);  // bundle read outside the loop
    for (auto _ : state) {
        auto params = request.paramter();
        benchmark::DoNotOptimize(params);
    }
}
BENCHMARK(BM_EncipherCodeQuery);

void BM_EncryptForScanCodeOnly(benchmark::State& state) {
    // Only the cipher call is timed, on a fixed text with the key and IV passed directly, so no
    // settings read or JSON building is included.
    const std::string text =
        R"({"address":"","code":"81234567890123456789","format":"1","imei":"0123456789ABCDEF0123456789ABCDEF","type":"2"})";
    for (auto _ : state) {
        auto hex = ZXCryptUtils::encryptForScanCode(text, "T4rv1oC0deQk2016", "Iv7Tarvio5Scan01");
        benchmark::DoNotOptimize(hex);
    }
}
BENCHMARK(BM_EncryptForScanCodeOnly);

}  // namespace
