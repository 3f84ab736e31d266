// The sample server's decoding of a request: the form text, the enciphered "requestdata" and
// its JSON, the drug query's answer, the numbers of the map services and the hostile routes'
// parameters. The input is a form body; it is also tried as hexadecimal cipher text.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/Settings.h"
#include "tools/query-server/CodeCipher.h"
#include "tools/query-server/FormText.h"
#include "tools/query-server/Geo.h"
#include "tools/query-server/HostileAnswers.h"
#include "tools/query-server/SampleData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The key and vector the server deciphers with, from the bundle's settings as it reads them.
    static const std::string key = plat::Settings::shared().value(plat::setting::kCodeQueryKey);
    static const std::string iv = plat::Settings::shared().value(plat::setting::kCodeQueryIV);
    static std::unique_ptr<query_server::SampleData> sample = [] {
        std::string error;
        return query_server::SampleData::load(TARVIO_QUERY_SERVER_DATA "/drugs.json", &error);
    }();
    const std::string body = fuzz::text(data, size);
    const auto form = query_server::parseFormText(body);
    (void)query_server::percentDecode(body);
    (void)query_server::reverseGeocode(form).dump();
    (void)query_server::searchAround(form).dump();
    // The large bodies are made only while they are sent; the nested ones are made here, so
    // their depth stays small.
    (void)query_server::hostile::hugeRoute(form);
    auto deep = form;
    if (auto it = deep.find("levels"); it != deep.end() && it->second.size() > 3) it->second = "3";
    (void)query_server::hostile::deepRoute(deep);

    for (const std::string& hex : {body, form.count("requestdata") ? form.at("requestdata") : ""}) {
        std::string error;
        auto plain = query_server::decipherRequestData(hex, key, iv, &error);
        if (!plain) continue;
        auto request = plat::readJsonInput(*plain);
        if (request && request->is_object() && sample) {
            (void)sample->answerQuery(*request, "http://127.0.0.1:9", 0);
        }
    }
    // The JSON reading entry straight on the text, as the feedback and update check read it.
    if (auto it = form.find("requestdata"); it != form.end()) {
        if (auto request = plat::readJsonInput(it->second)) (void)request->dump();
    }
    return 0;
}
