// The drug-code query of the sample server: deciphering, the sample data set, the test codes.
#include <gtest/gtest.h>

#include "platform/foundation/Settings.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/tools/QueryServerTestClient.h"

using nlohmann::json;
using namespace query_server_test;
using testing_support::QueryServerFixture;

namespace {

// The vectors below were made with the openssl command line under this key and vector:
//   printf '%s' "$PLAIN" | openssl enc -aes-128-cbc -K <hex of key> -iv <hex of iv> | xxd -p
constexpr const char* kKey = "T4rv1oC0deQk2016";
// SetUp hands this key and vector to the settings, and query() enciphers with them, so the server
// deciphers with the same pair the test enciphers with.
constexpr const char* kIV = "Iv7Tarvio5Scan01";

// A request shaped as query() builds it for a 20-character code; the first case checks its
// ciphertext against encipherHex.
constexpr const char* kPlainRecall =
    R"({"format":"1","code":"81000707250310000017","imei":"0123456789ABCDEF0123456789ABCDEF","address":"","type":"2"})";
constexpr const char* kCipherRecall =
    "2993fad51e2867088f4ce14dd980f0d5e90a1e6fd7e60ac289ea60611551b5937d11d359f080ce0c859a4942b7"
    "868e470defc4fb078507f34daa63b94ebf85b542a739d02758d2c4de218d77f040fbcc6dbd304e2a1d56ede6d4"
    "745f0e9f5a027245a10e29a6652013e62ab48f536199";
// UTF-8 text and an escaped quote inside.
constexpr const char* kPlainBarcode =
    R"({"code":"6901234000016","format":"0","type":"2","address":"北京 \"朝阳\"","imei":"X"})";
constexpr const char* kCipherBarcode =
    "137bd45f09ba73a229db3d5f028b9f88e74d9d5440ee71d2ca80d462d4ae8eda0abb1a8efb748c57a0e64ffeb6"
    "0743b630ce2eb99fd892922f7cd8053aa010d9ca7e9ec9895080acb3ebe9e611de6502153fbe3c8cb28b367013"
    "3386205ec895";

// Each case gets a server of its own, started after the key and vector overrides are set so it
// sees them; TearDown stops it and clears the overrides so later tests see the defaults again.
class DrugQuery : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Settings::shared().set(plat::setting::kCodeQueryKey, kKey);
        plat::Settings::shared().set(plat::setting::kCodeQueryIV, kIV);
        // A server that does not start ends the case here, with the server's own reason in the
        // message.
        ASSERT_TRUE(server.start()) << server.error();
    }
    void TearDown() override {
        server.stop();
        plat::Settings::shared().clearOverrides();
    }

    // Codes shorter than 16 characters are sent as format "0" and longer ones as "1":
    // "6901234000016" (13 characters) gives "0", a 20-character code gives "1". The JSON is
    // enciphered and sent hex-encoded as the form field requestdata.
    Reply query(const std::string& code, double timeout = 10) {
        const json request = {{"format", code.size() < 16 ? "0" : "1"},
                              {"code", code},
                              {"imei", "0123456789ABCDEF0123456789ABCDEF"},
                              {"address", ""},
                              {"type", "2"}};
        return post(server.port(), "/drug/query",
                    formBody({{"requestdata", encipherHex(request.dump(), kKey, kIV)}}), timeout);
    }

    QueryServerFixture server;
};

// Checks only that the five keys exist, whatever their values, for answers that must keep the full
// shape even without a drug.
bool hasDrugFields(const json& j) {
    for (const char* k : {"code", "prodName", "produceEntName", "prodImgUrl", "items"})
        if (!j.contains(k)) return false;
    return true;
}

// The value of the first item with this itemId; an empty string both when no item has it and when
// its value is empty.
std::string itemValue(const json& answer, const std::string& itemId) {
    for (const auto& item : answer["items"])
        if (item.value("itemId", "") == itemId) return item.value("value", "");
    return {};
}

}  // namespace

TEST_F(DrugQuery, OpensslVectorsAreDecipheredAndLogged) {
    // The test's own encipherer agrees with the command line, so the other cases can use it.
    EXPECT_EQ(encipherHex(kPlainRecall, kKey, kIV), kCipherRecall);
    EXPECT_EQ(encipherHex(kPlainBarcode, kKey, kIV), kCipherBarcode);

    // The fixed ciphertext is posted as is, so the server's deciphering is checked against the
    // command-line vectors themselves.
    const Reply r1 = post(server.port(), "/drug/query", formBody({{"requestdata", kCipherRecall}}));
    ASSERT_TRUE(r1.ok);
    EXPECT_EQ(r1.status, 200);
    EXPECT_EQ(r1.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(r1.json()["retCode"], 0);
    EXPECT_EQ(r1.json()["code"], "81000707250310000017");

    const Reply r2 =
        post(server.port(), "/drug/query", formBody({{"requestdata", kCipherBarcode}}));
    EXPECT_EQ(r2.json()["code"], "6901234000016");

    // Waits until both requests are logged before reading the log; the test expects them in the
    // order they were sent.
    ASSERT_TRUE(server.waitForRequests("/drug/query", 2));
    const auto logged = server.requests("/drug/query");
    // Each log entry holds the deciphered request as parsed JSON beside the raw form field.
    EXPECT_EQ(logged[0]["requestdata"], json::parse(kPlainRecall));
    EXPECT_EQ(logged[0]["form"]["requestdata"], kCipherRecall);
    EXPECT_EQ(logged[1]["requestdata"]["address"], "北京 \"朝阳\"");
    EXPECT_EQ(logged[1]["method"], "POST");
}

TEST_F(DrugQuery, UpperCaseHexIsAccepted) {
    std::string upper = kCipherRecall;
    // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(
        post(server.port(), "/drug/query", formBody({{"requestdata", upper}})).json()["retCode"],
        0);
}

// Every unreadable body must give retCode 2 without a code, and its log entry must have a null
// requestdata with the reason in requestdataError.
TEST_F(DrugQuery, UnreadableRequestDataGivesRetCode2) {
    struct Case {
        std::string body;
        std::string error;
    } cases[] = {
        {"", "missing"},
        {formBody({{"requestdata", ""}}), "not hexadecimal"},
        {formBody({{"requestdata", "xyz1"}}), "not hexadecimal"},
        {formBody({{"requestdata", "abc"}}), "not hexadecimal"},
        // Right length, wrong key: the padding check fails.
        {formBody({{"requestdata", encipherHex("{\"code\":\"1\"}", "0000000000000000", kIV)}}),
         "decipher failed"},
        {formBody({{"requestdata", encipherHex("not json", kKey, kIV)}}), "not JSON"},
        {formBody({{"requestdata", encipherHex("[1,2]", kKey, kIV)}}), "not JSON"},
    };
    // n counts the requests sent so far, so each pass waits for its own log entry before
    // lastRequest reads it.
    std::size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error + " / " + c.body);
        const Reply r = post(server.port(), "/drug/query", c.body);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.json()["retCode"], 2);
        EXPECT_FALSE(r.json().contains("code"));
        ASSERT_TRUE(server.waitForRequests("/drug/query", ++n));
        const json last = *server.lastRequest("/drug/query");
        EXPECT_TRUE(last["requestdata"].is_null());
        EXPECT_EQ(last.value("requestdataError", ""), c.error);
    }
}

TEST_F(DrugQuery, EveryCodeOfTheDataSetAnswersItsDrug) {
    const json data = QueryServerFixture::dataset();
    // At least eight drugs; each is queried by its barcode and every supervision code.
    ASSERT_GE(data["drugs"].size(), 8u);
    int recalled = 0;
    for (const auto& drug : data["drugs"]) {
        std::vector<std::string> codes = {drug["barcode"].get<std::string>()};
        for (const auto& c : drug["supervisionCodes"]) codes.push_back(c.get<std::string>());
        for (const auto& code : codes) {
            SCOPED_TRACE(code);
            // A 20-character code is a supervision code and a 13-character one a barcode; any
            // other length fails the case.
            const bool supervision = code.size() == 20;
            ASSERT_TRUE(supervision || code.size() == 13);
            const json a = query(code).json();
            ASSERT_TRUE(a.is_object());
            EXPECT_EQ(a["retCode"], 0);
            EXPECT_EQ(a["code"], code);
            EXPECT_EQ(a["prodName"], drug["prodName"]);
            EXPECT_EQ(a["produceEntName"], drug["produceEntName"]);
            EXPECT_TRUE(a["retMessage"].is_string());
            // Only supervision codes carry liuxiangUrl, whose value is "code=" followed by the
            // code.
            EXPECT_EQ(a.contains("liuxiangUrl"), supervision);
            if (supervision) {
                EXPECT_EQ(a["liuxiangUrl"], "code=" + code);
            }
            EXPECT_EQ(itemValue(a, "productDate").size(), 10u);
            EXPECT_EQ(itemValue(a, "expiredDate").size(), 10u);
            // A batch number is expected for supervision codes and absent (empty) for barcodes.
            EXPECT_EQ(itemValue(a, "batchNo").empty(), !supervision);
            for (const auto& item : a["items"]) {
                EXPECT_TRUE(item["name"].is_string() && item["value"].is_string() &&
                            item["showType"].is_string());
                // supervisionOnly must not reach the client in any item.
                EXPECT_FALSE(item.contains("supervisionOnly"));
            }
            // A drug without a picture answers an empty image URL; otherwise the URL is the
            // server's base, /images/, the drug id and .png.
            if (drug["picture"].is_null()) {
                EXPECT_EQ(a["prodImgUrl"], "");
            } else {
                EXPECT_EQ(a["prodImgUrl"],
                          server.baseURL() + "/images/" + drug["id"].get<std::string>() + ".png");
            }
            if (!itemValue(a, "isRecall").empty()) ++recalled;
        }
    }
    // At least one code of the data set must carry an isRecall item.
    EXPECT_GE(recalled, 1);
}

// The recall code answers exactly two items of showType "3"; the isRecall one holds a URL whose
// page is HTML containing the word checked below.
TEST_F(DrugQuery, RecallItemLinksToItsNoticePage) {
    const json a = query("81000707250310000017").json();
    int recallItems = 0;
    for (const auto& item : a["items"]) {
        if (item["showType"] != "3") continue;
        ++recallItems;
        if (item["itemId"] == "isRecall") {
            const Reply page = getURL(item["value"].get<std::string>());
            EXPECT_EQ(page.status, 200);
            EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
            EXPECT_NE(page.body.find("召回"), std::string::npos);
        }
    }
    EXPECT_EQ(recallItems, 2);
    EXPECT_FALSE(itemValue(a, "isRecallContent").empty());
}

TEST_F(DrugQuery, UnknownAndEmptyCodes) {
    // An unknown 20-character code gives retCode 5 yet keeps every drug field, with an empty code
    // and no items.
    const json unknown = query("12345678901234567890").json();
    EXPECT_EQ(unknown["retCode"], 5);
    EXPECT_FALSE(unknown["retMessage"].get<std::string>().empty());
    EXPECT_EQ(unknown["code"], "");
    EXPECT_TRUE(hasDrugFields(unknown));
    EXPECT_TRUE(unknown["items"].empty());

    // An empty code is not an error: retCode 0, all fields present, and the fixed prompt as
    // retMessage.
    const json empty = query("").json();
    EXPECT_EQ(empty["retCode"], 0);
    EXPECT_EQ(empty["code"], "");
    EXPECT_TRUE(hasDrugFields(empty));
    EXPECT_EQ(empty["retMessage"], "请输入药品监管码或商品条码");
}

TEST_F(DrugQuery, TestCodesBehaveAsDocumented) {
    const json data = QueryServerFixture::dataset();
    std::map<std::string, std::string> code;
    // Maps each behaviour name of the data set to its code; a behaviour missing from the data set
    // would query an empty code.
    for (const auto& t : data["testCodes"]) code[t["behaviour"]] = t["code"];

    Reply r = query(code["html"]);
    EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(r.json()["retCode"], 0);
    EXPECT_TRUE(hasDrugFields(r.json()));

    r = query(code["malformed"]);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, "application/json; charset=utf-8");
    // The malformed answer keeps status 200 and the JSON content type, but json() is expected to
    // give a discarded value.
    EXPECT_TRUE(r.json().is_discarded());

    r = query(code["retcode5-full"]);
    EXPECT_EQ(r.json()["retCode"], 5);
    EXPECT_TRUE(hasDrugFields(r.json()));
    EXPECT_EQ(r.json()["code"], code["retcode5-full"]);

    r = query(code["bare-success"]);
    // A bare success is exactly these two keys and nothing else.
    EXPECT_EQ(r.json(), (json{{"retCode", 0}, {"retMessage", "查询成功"}}));

    r = query(code["empty-code"]);
    EXPECT_EQ(r.json()["retCode"], 0);
    EXPECT_EQ(r.json()["code"], "");
    EXPECT_FALSE(r.json()["prodName"].get<std::string>().empty());

    // The server answers HTTP 500 with a JSON body whose retCode is 500 too.
    r = query(code["http500"]);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.json()["retCode"], 500);

    r = query(code["null-field"]);
    EXPECT_TRUE(r.json()["prodName"].is_null());
    EXPECT_TRUE(r.json()["produceEntName"].is_string());

    r = query(code["recall-variants"]);
    const json variants = r.json();
    std::vector<std::string> showTypes;
    for (const auto& item : variants["items"]) showTypes.push_back(item["showType"]);
    ASSERT_GE(showTypes.size(), 4u);
    // The first four showType values must be exactly these spellings, in this order.
    EXPECT_EQ((std::vector<std::string>(showTypes.begin(), showTypes.begin() + 4)),
              (std::vector<std::string>{"3", "03", "3a", "x3"}));
}

// Runs without the fixture, since it needs its own server options: the server holds the answer 3
// seconds, longer than the client's 0.5-second time-out. The log entry must appear within 1
// second, before the stall ends, and /update/check must still be answered meanwhile.
TEST(DrugQueryStall, StalledAnswerOutlastsAClientTimeOutAndIsLoggedAtOnce) {
    plat::Settings::shared().set(plat::setting::kCodeQueryKey, kKey);
    plat::Settings::shared().set(plat::setting::kCodeQueryIV, kIV);
    QueryServerFixture::Options options;
    options.stallSeconds = 3;
    QueryServerFixture server(options);
    ASSERT_TRUE(server.start()) << server.error();
    const json request = {{"code", "99999999999999999902"}, {"format", "1"}, {"type", "2"}};
    const Reply r = post(server.port(), "/drug/query",
                         formBody({{"requestdata", encipherHex(request.dump(), kKey, kIV)}}), 0.5);
    EXPECT_FALSE(r.ok);  // the client gave up first
    ASSERT_TRUE(server.waitForRequests("/drug/query", 1, 1));
    EXPECT_EQ(server.lastRequest("/drug/query")->at("requestdata")["code"], "99999999999999999902");
    // Other requests are answered meanwhile.
    EXPECT_EQ(post(server.port(), "/update/check", "").json()["retCode"], 0);
    // Clears the overrides this case set, as DrugQuery's TearDown does for its cases.
    plat::Settings::shared().clearOverrides();
}
