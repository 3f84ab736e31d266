/*
 * Loads the sample data set and answers drug-code queries from it. load() parses the file and the
 * constructor indexes drugs by barcode and supervision code, and test entries by code, as pointers
 * into root_. answerQuery() serves an empty code, then non-XML test codes by their behaviour, then
 * known codes, and otherwise a "not found" record. drugAnswer() builds a drug record, filling in
 * the base address and counting queries per code under a mutex.
 */
#include "tools/query-server/SampleData.h"

#include <fstream>
#include <sstream>

#include "platform/foundation/JsonInput.h"
#include "tools/query-server/HostileAnswers.h"

using plat::textOf;

namespace query_server {

using nlohmann::json;

namespace {

// Codes of 16 or more characters count as supervision codes, and a 13-digit barcode does not; this
// decides which items are sent and whether liuxiangUrl is added.
bool isSupervisionCode(const std::string& code) {
    return code.size() >= 16;
}

}  // namespace

// Parsing does not throw: bad JSON becomes a discarded value, so every failure returns nullptr
// with a reason in *error, if one is given.
std::unique_ptr<SampleData> SampleData::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    json root = json::parse(ss.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("drugs") ||
        !root["drugs"].is_array()) {
        if (error) *error = path + " is not a sample data set";
        return nullptr;
    }
    return std::unique_ptr<SampleData>(new SampleData(std::move(root)));
}

// The maps hold addresses of elements inside root_, so root_ must not change after this. The mutex
// member makes the object neither copyable nor movable, which keeps those addresses valid.
SampleData::SampleData(json root) : root_(std::move(root)) {
    for (const auto& d : root_["drugs"]) {
        const std::string barcode = textOf(d, "barcode");
        // If two drugs share a code, the one read later overwrites the earlier entry.
        if (!barcode.empty()) byCode_[barcode] = &d;
        if (d.contains("supervisionCodes")) {
            for (const auto& c : d["supervisionCodes"])
                if (c.is_string()) byCode_[c.get<std::string>()] = &d;
        }
    }
    if (root_.contains("testCodes")) {
        for (const auto& t : root_["testCodes"]) testCodes_[textOf(t, "code")] = &t;
    }
}

std::string SampleData::withBase(std::string text, const std::string& base) {
    static const std::string marker = "{base}";
    for (std::size_t pos = text.find(marker); pos != std::string::npos;
         pos = text.find(marker, pos + base.size()))
        text.replace(pos, marker.size(), base);
    return text;
}

std::string SampleData::message(const char* key) const {
    auto m = root_.find("messages");
    if (m != root_.end() && m->is_object()) return textOf(*m, key);
    return {};
}

// A linear scan; the first drug with a matching id wins.
const json* SampleData::drugById(const std::string& id) const {
    for (const auto& d : root_["drugs"])
        if (textOf(d, "id") == id) return &d;
    return nullptr;
}

std::string SampleData::behaviourOf(const std::string& code) const {
    auto it = testCodes_.find(code);
    return it == testCodes_.end() ? std::string() : textOf(*it->second, "behaviour");
}

// Barcodes and supervision codes are tried first; a test code then leads to the drug its "drug"
// field names.
const json* SampleData::drugForCode(const std::string& code) const {
    if (auto it = byCode_.find(code); it != byCode_.end()) return it->second;
    if (auto it = testCodes_.find(code); it != testCodes_.end())
        return drugById(textOf(*it->second, "drug"));
    return nullptr;
}

const json* SampleData::recallById(const std::string& id) const {
    if (!root_.contains("recalls")) return nullptr;
    for (const auto& r : root_["recalls"])
        if (textOf(r, "id") == id) return &r;
    return nullptr;
}

const json* SampleData::tipById(long long id) const {
    if (!root_.contains("tips")) return nullptr;
    for (const auto& t : root_["tips"])
        if (t.value("id", -1LL) == id) return &t;
    return nullptr;
}

json SampleData::tipList(const std::string& which, const std::string& base) const {
    json list = json::array();
    auto lists = root_.find("tipLists");
    if (lists != root_.end() && lists->contains(which)) {
        for (const auto& id : (*lists)[which]) {
            const json* tip = tipById(id.get<long long>());
            if (!tip) continue;
            list.push_back({{"url", base + "/tips/page/" + std::to_string(id.get<long long>())},
                            {"title", textOf(*tip, "title")}});
        }
    }
    return json{{"xiaotieshi", list}};
}

json SampleData::drugAnswer(const json& drug, const std::string& code, const std::string& base,
                            const json* testCode) {
    const bool supervision = isSupervisionCode(code);
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The counter is shared by all queries and guarded by the mutex, so concurrent queries of
        // one code each get their own count. The first query of a code reports 1.
        count = ++queryCounts_[code];
    }
    json items = json::array();
    // A test code's extra items go ahead of the drug's own items.
    if (testCode && testCode->contains("prependItems")) {
        for (auto item : (*testCode)["prependItems"]) {
            item["value"] = withBase(textOf(item, "value"), base);
            items.push_back(item);
        }
    }
    for (auto item : drug["items"]) {
        // Items marked supervisionOnly are dropped for short codes, and the flag itself is removed
        // from every item that is sent.
        if (item.value("supervisionOnly", false) && !supervision) continue;
        item.erase("supervisionOnly");
        item["value"] = withBase(textOf(item, "value"), base);
        items.push_back(item);
    }
    // The picture link is given only when the drug has a picture object, and it points at
    // /images/<id>.png under base.
    const bool hasPicture = drug.contains("picture") && drug["picture"].is_object();
    json answer = {
        {"retCode", 0},
        {"retMessage", message("success")},
        {"Id", textOf(drug, "id")},
        {"code", code},
        {"prodName", textOf(drug, "prodName")},
        {"produceEntName", textOf(drug, "produceEntName")},
        {"prodImgUrl", hasPicture ? base + "/images/" + textOf(drug, "id") + ".png" : ""},
        {"queryInfo", "该码已被查询" + std::to_string(count) + "次"},
        {"items", items},
    };
    if (supervision) answer["liuxiangUrl"] = "code=" + code;
    return answer;
}

Answer SampleData::badRequest() const {
    return {200, kJsonType, json{{"retCode", 2}, {"retMessage", message("badRequest")}}.dump(), 0};
}

std::string SampleData::testBehaviour(const std::string& code) const {
    auto it = testCodes_.find(code);
    return it == testCodes_.end() ? std::string() : textOf(*it->second, "behaviour");
}

Answer SampleData::answerQuery(const json& request, const std::string& base, double stallSeconds) {
    // A request that is not an object is answered like one with an empty code.
    const std::string code = request.is_object() ? textOf(request, "code") : std::string();
    auto dump = [](const json& j) {
        return j.dump(-1, ' ', false, json::error_handler_t::replace);
    };

    if (code.empty()) {
        json answer = {{"retCode", 0},
                       {"retMessage", message("emptyCode")},
                       {"code", ""},
                       {"prodName", ""},
                       {"produceEntName", ""},
                       {"prodImgUrl", ""},
                       {"items", json::array()}};
        return {200, kJsonType, dump(answer), 0};
    }

    // The XML service's test codes are unknown codes to the drug-code query.
    auto t = testCodes_.find(code);
    // Test codes whose behaviour starts with "xml-" skip this branch and fall through to the
    // barcode lookup and the unknown-code answer.
    if (t != testCodes_.end() && testBehaviour(code).rfind("xml-", 0) != 0) {
        const json& test = *t->second;
        const std::string behaviour = textOf(test, "behaviour");
        const json* drug = drugById(textOf(test, "drug"));
        // If the test code names no existing drug, the behaviours below work from an empty object.
        json full = drug ? drugAnswer(*drug, code, base, &test) : json::object();
        if (behaviour == "html") return {200, kHtmlType, dump(full), 0};
        // The stall is not done here: the Answer carries stallSeconds for the sender to wait on.
        if (behaviour == "stall") return {200, kJsonType, dump(full), stallSeconds};
        if (behaviour == "malformed")
            return {200, kJsonType, "{\"retCode\":0,\"retMessage\":\"查询成功\",\"code\":\"", 0};
        if (behaviour == "retcode5-full") {
            full["retCode"] = 5;
            full["retMessage"] = "该药品信息暂不可查询";
            return {200, kJsonType, dump(full), 0};
        }
        if (behaviour == "bare-success")
            return {200, kJsonType, dump(json{{"retCode", 0}, {"retMessage", message("success")}}),
                    0};
        if (behaviour == "empty-code") {
            // With no drug named, the first sample drug is used; the record is then made to look
            // like an empty-code answer, without liuxiangUrl.
            const json& any = drug ? *drug : drugs().at(0);
            json answer = drugAnswer(any, code, base, nullptr);
            answer["code"] = "";
            answer.erase("liuxiangUrl");
            answer["retMessage"] = message("emptyCode");
            return {200, kJsonType, dump(answer), 0};
        }
        if (behaviour == "http500")
            return {500, kJsonType, dump(json{{"retCode", 500}, {"retMessage", "服务器内部错误"}}),
                    0};
        if (behaviour == "numeric-code") {
            // The code as a bare JSON number of 20 digits, too large for 64 bits: the text is
            // written by hand, since no JSON value here can hold such a number exactly.
            std::string body = dump(full);
            const std::string quoted = "\"code\":\"" + code + "\"";
            // Only the first quoted occurrence is rewritten; if none is found the body goes out
            // unchanged. For code 12345678901234567890 the text becomes
            // "code":12345678901234567890.
            if (auto at = body.find(quoted); at != std::string::npos)
                body.replace(at, quoted.size(), "\"code\":" + code);
            return {200, kJsonType, body, 0};
        }
        if (behaviour == "null-field") {
            full["prodName"] = nullptr;
            return {200, kJsonType, dump(full), 0};
        }
        // What a peer in the server's place could send: made as text, see HostileAnswers.h.
        if (behaviour == "deep-arrays") {
            std::string text = dump(full);
            // The field is spliced in before the final closing brace of the dumped object.
            text.insert(text.size() - 1, ",\"extra\":" + hostile::nestedArrays(100000));
            return {200, kJsonType, text, 0};
        }
        if (behaviour == "deep-children") {
            // A placeholder string is dumped and then swapped, as text, for the nested structure.
            full["items"] = "@items@";
            std::string text = dump(full);
            const std::string marker = "\"@items@\"";
            text.replace(text.find(marker), marker.size(), hostile::nestedChildren(50000));
            return {200, kJsonType, text, 0};
        }
        // 256 << 20 is 268435456 bytes, with the length either declared or sent in chunks, as the
        // behaviour name chooses.
        if (behaviour == "huge-declared" || behaviour == "huge-chunked")
            return hostile::largeAnswer("json", std::size_t{256} << 20,
                                        behaviour == "huge-declared");
        if (behaviour == "huge-picture") {
            // The picture link asks the sample route for 1073741824 bytes.
            full["prodImgUrl"] = base + "/sample/huge?type=png&bytes=1073741824";
            return {200, kJsonType, dump(full), 0};
        }
        return {200, kJsonType, dump(full), 0};  // "recall-variants" and any plain test drug
    }

    // An ordinary barcode or supervision code, with no test behaviour.
    if (auto it = byCode_.find(code); it != byCode_.end())
        return {200, kJsonType, dump(drugAnswer(*it->second, code, base, nullptr)), 0};

    // A code it does not know: the drug fields are there but empty, as the live server sends them,
    // so the app gets a record with a non-zero result code and shows the message.
    const json unknown{{"retCode", 5},
                       {"retMessage", message("unknownCode")},
                       {"code", ""},
                       {"prodName", ""},
                       {"produceEntName", ""},
                       {"prodImgUrl", ""},
                       {"items", json::array()}};
    return {200, kJsonType, dump(unknown), 0};
}

}  // namespace query_server
