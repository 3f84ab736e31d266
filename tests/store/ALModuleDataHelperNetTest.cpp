// The server requests of ALModuleDataHelper against the sample query server on loopback: what
// the callbacks get, what lands in the history, and what the server received (its log holds
// the deciphered request).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "net/ALDrugInfoDTO.h"
#include "net/ALFeedbackRequestDTO.h"
#include "net/ALLittleDataDTO.h"
#include "net/CodeQueryRequestDTO.h"
#include "net/DataManager.h"
#include "net/NetAdapterIndex.h"
#include "net/NetHttpClient.h"
#include "net/ResponseDTO.h"
#include "net/UpdateInfoRequestDTO.h"
#include "net/UpdateInfoResponseDTO.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "platform/services/LocationSource.h"
#include "platform/services/MapServices.h"
#include "store/ALModuleDataHelper.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/AppServer.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"
#include "util/TLHelper.h"

using nlohmann::json;
using testing_support::QueryServerFixture;

namespace {

const char* const kNetworkText = "网络异常，请查看当前设备的网络状态";
const std::string kBarcode = "6901234000016";             // drug D01, product barcode
const std::string kSupervision = "81000101250312000011";  // drug D01, supervision code
const std::string kUnknownBarcode = "6900000000009";      // no drug of the sample data

struct DrugAnswer {
    int calls = 0;
    std::shared_ptr<ResponseDTO> record;
    bool success = false;
};

class ALModuleDataHelperNetTest : public storetest::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server.start()) << server.error();
        testing_support::useServer(server);
    }
    void TearDown() override {
        plat::Settings::shared().set(plat::setting::kHTTPTimeoutSeconds, "");
        StoreTest::TearDown();
    }

    static std::shared_ptr<CodeQueryRequestDTO> query(const std::string& code) {
        auto r = std::make_shared<CodeQueryRequestDTO>();
        r->code = code;
        r->format = code.size() < 16 ? "0" : "1";
        r->type = "2";
        r->imei = "set-by-the-screen";
        r->address = "set-by-the-screen";
        return r;
    }

    DrugAnswer ask(const std::string& code, const std::string& operType) {
        DrugAnswer a;
        helper.getDrugInfo(query(code), operType, nullptr,
                           [&a](std::shared_ptr<ResponseDTO> record, bool success) {
                               ++a.calls;
                               a.record = std::move(record);
                               a.success = success;
                           });
        EXPECT_TRUE(testing_support::runUntil([&] { return a.calls > 0; }, 15)) << code;
        // Exactly once: nothing further arrives.
        plat::RunLoop::main().runFor(0.05);
        EXPECT_EQ(a.calls, 1) << code;
        return a;
    }

    std::vector<std::string> historyCodes() {
        std::vector<std::string> codes;
        helper.getSearchHistoryList([&](auto list, bool) {
            for (const auto& row : list) codes.push_back(row->code.value_or("<none>"));
        });
        return codes;
    }

    ALModuleDataHelper& helper = ALModuleDataHelper::sharedALModuleDataHelper();
    QueryServerFixture server;
};

TEST_F(ALModuleDataHelperNetTest, NewQueryIsEncipheredMappedStampedAndInTheHistoryAtOnce) {
    const double before = plat::Clock::nowSince2001();
    std::vector<std::string> historyInCallback;
    DrugAnswer a;
    helper.getDrugInfo(query(kBarcode), "1", nullptr,
                       [&](std::shared_ptr<ResponseDTO> record, bool success) {
                           ++a.calls;
                           a.record = record;
                           a.success = success;
                           historyInCallback = historyCodes();
                       });
    ASSERT_TRUE(testing_support::runUntil([&] { return a.calls > 0; }, 15));
    EXPECT_TRUE(a.success);
    auto drug = std::dynamic_pointer_cast<ALDrugInfoDTO>(a.record);
    ASSERT_TRUE(drug);
    EXPECT_EQ(drug->retCode, 0);
    EXPECT_EQ(drug->code, kBarcode);
    EXPECT_EQ(drug->prodName, "舒和感冒颗粒");
    ASSERT_TRUE(drug->items && !drug->items->empty());
    // The query time: seconds since 2001 with six decimals.
    ASSERT_TRUE(drug->queryDate);
    EXPECT_TRUE(std::regex_match(*drug->queryDate, std::regex(R"(\d+\.\d{6})")))
        << *drug->queryDate;
    const double stamped = std::strtod(drug->queryDate->c_str(), nullptr);
    EXPECT_GE(stamped, before - 1);
    EXPECT_LE(stamped, plat::Clock::nowSince2001() + 1);
    EXPECT_EQ(historyInCallback, std::vector<std::string>{kBarcode});

    auto sent = server.lastRequest("/drug/query");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["method"], "POST");
    const std::string hex = (*sent)["form"]["requestdata"];
    EXPECT_TRUE(std::regex_match(hex, std::regex("[0-9a-f]+"))) << hex;
    const json& request = (*sent)["requestdata"];
    ASSERT_TRUE(request.is_object()) << sent->dump();
    EXPECT_EQ(request["code"], kBarcode);
    EXPECT_EQ(request["format"], "0");
    EXPECT_EQ(request["type"], "2");
    EXPECT_EQ(request["imei"], TLHelper::sharedTLHelper().getDeviceId());
    EXPECT_EQ(request["address"], "");
    EXPECT_EQ(QueryServerFixture::header(*sent, "User-Agent"),
              plat::log::redact(TLHelper::sharedTLHelper().customUserAgent()));
    EXPECT_NE(
        QueryServerFixture::header(*sent, "Content-Type").find("application/x-www-form-urlencoded"),
        std::string::npos);
}

// Each new query reads its code's history row ahead while it is on the network; queries of one
// code that overlap, or a save in between, must still leave one row per code.
TEST_F(ALModuleDataHelperNetTest, RequeriedCodesKeepOneRowEachWhileQueriesOverlap) {
    ask(kBarcode, "1");
    ask(kBarcode, "1");
    EXPECT_EQ(historyCodes(), std::vector<std::string>{kBarcode});

    auto context = plat::ManagedObjectContext::defaultContext();
    int answers = 0;
    for (const std::string& code : {kBarcode, kSupervision, kBarcode}) {
        helper.getDrugInfo(query(code), "1", nullptr,
                           [&](std::shared_ptr<ResponseDTO>, bool) { ++answers; });
    }
    // A write queued while the queries are out: what was read ahead no longer stands.
    auto saved = std::make_shared<ALDrugInfoDTO>();
    saved->code = kBarcode;
    saved->prodName = "舒和感冒颗粒";
    saved->queryDate = "700000000.000000";
    helper.saveDrugHistoryData(saved, nullptr);
    ASSERT_TRUE(testing_support::runUntil(
        [&] { return answers == 3 && context->pendingObjectCount() == 0; }, 15));
    auto codes = historyCodes();
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{kBarcode, kSupervision}));
}

TEST_F(ALModuleDataHelperNetTest, AnswersOfTheCodeQuery) {
    enum class Got { Drug, NoRecord, NetworkText };
    struct Case {
        std::string code;
        std::string operType;
        Got got;
        bool success;
        bool saved;
    } cases[] = {
        {kSupervision, "1", Got::Drug, true, true},
        {kBarcode, "0", Got::Drug, true, false},                // reopened from the history
        {"", "1", Got::Drug, true, false},                      // empty code: passed on, not saved
        {"99999999999999999906", "1", Got::Drug, true, false},  // result 0, empty code
        {"99999999999999999905", "1", Got::NoRecord, true, false},  // maps onto no record
        {kUnknownBarcode, "1", Got::Drug, false, false},         // unknown: retCode 5, empty fields
        {"99999999999999999904", "1", Got::Drug, false, false},  // retCode 5, every field
        {"99999999999999999901", "1", Got::NetworkText, false, false},  // text/html
        {"99999999999999999903", "1", Got::NetworkText, false, false},  // not JSON
        {"99999999999999999907", "1", Got::NetworkText, false, false},  // HTTP 500
    };
    std::vector<std::string> expectedHistory;
    for (const auto& c : cases) {
        SCOPED_TRACE("code \"" + c.code + "\" operType " + c.operType);
        const auto before = server.requests("/drug/query").size();
        DrugAnswer a = ask(c.code, c.operType);
        EXPECT_EQ(a.success, c.success);
        switch (c.got) {
            case Got::Drug: {
                auto drug = std::dynamic_pointer_cast<ALDrugInfoDTO>(a.record);
                ASSERT_TRUE(drug);
                const bool emptyCode =
                    c.code == "99999999999999999906" || c.code == kUnknownBarcode;
                EXPECT_EQ(drug->code.value_or("<none>"), emptyCode ? "" : c.code);
                EXPECT_TRUE(drug->queryDate);
                break;
            }
            case Got::NoRecord:
                EXPECT_FALSE(a.record);
                break;
            case Got::NetworkText:
                ASSERT_TRUE(a.record);
                EXPECT_FALSE(std::dynamic_pointer_cast<ALDrugInfoDTO>(a.record));
                EXPECT_EQ(a.record->retMessage, kNetworkText);
                EXPECT_FALSE(a.record->resultCode);
                break;
        }
        if (c.saved) expectedHistory.insert(expectedHistory.begin(), c.code);
        EXPECT_EQ(historyCodes(), expectedHistory);
        // Whatever came back, the server got exactly one well-formed query for the code.
        auto sent = server.requests("/drug/query");
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back()["requestdata"]["code"], c.code);
        EXPECT_EQ(sent.back()["requestdata"]["format"], c.code.size() < 16 ? "0" : "1");
        EXPECT_EQ(sent.back()["requestdata"]["address"], "");
    }
}

TEST_F(ALModuleDataHelperNetTest, NonZeroAnswerWithOnlyItsMessageIsARefusalInTheServersWords) {
    // The feedback path refuses what it cannot read with {"retCode":1,"retMessage":...} and
    // nothing else: sent there, the code query is refused, in the server's words, and fails;
    // it is not "no such drug".
    NetHttpClient& client = DataManager::sharedManager().httpClient();
    auto list = client.adapterMappingList();
    ASSERT_GT(list.size(), 4u);
    list[1].pathPattern = list[4].pathPattern;
    client.setAdapterMappingList(list);
    DrugAnswer a = ask(kBarcode, "1");
    EXPECT_FALSE(a.success);
    ASSERT_TRUE(a.record);
    EXPECT_FALSE(std::dynamic_pointer_cast<ALDrugInfoDTO>(a.record));
    EXPECT_EQ(a.record->retCode, 1);
    EXPECT_EQ(a.record->retMessage, "反馈内容不能为空");
    EXPECT_TRUE(historyCodes().empty());
    EXPECT_EQ(server.requests("/feedback").size(), 1u);
}

// Answers from a server written apart from the app: one that cannot be read as a result takes
// the failure path with the network text, never "no such drug"; only a well-formed answer that
// says there is no record (result code 0) gives no record, and one with another result code is
// the server's refusal, in its words.
TEST_F(ALModuleDataHelperNetTest, AnAnswerOfTheWrongShapeTakesTheFailurePath) {
    const std::string drug =
        R"("code":"6901234000016","prodName":"阿莫西林胶囊","produceEntName":"岚桥制药",)"
        R"("prodImgUrl":"")";
    const std::string item = R"({"name":"规格","value":"0.25g","showType":"1"})";
    enum class Got { Drug, NoRecord, Refusal, NetworkText };
    struct Case {
        const char* name;
        std::string body;
        Got got;
        bool success;
    } cases[] = {
        {"well-formed", R"({"retCode":0,)" + drug + R"(,"items":[)" + item + "]}", Got::Drug, true},
        {"says no record", R"({"retCode":0,"retMessage":"未查询到该药品信息，请核对后重新查询"})",
         Got::NoRecord, true},
        {"refused", R"({"retCode":7,"retMessage":"服务器维护中，请稍后再试"})", Got::Refusal,
         false},
        {"name true",
         R"({"retCode":0,"code":"6901234000016","prodName":true,)"
         R"("produceEntName":"岚桥制药","prodImgUrl":"","items":[]})",
         Got::NetworkText, false},
        {"code false",
         R"({"retCode":0,"code":false,"prodName":"阿莫西林胶囊",)"
         R"("produceEntName":"岚桥制药","prodImgUrl":"","items":[]})",
         Got::NetworkText, false},
        {"an item's value true",
         R"({"retCode":0,)" + drug + R"(,"items":[{"name":"规格","value":true,"showType":"1"}]})",
         Got::NetworkText, false},
        {"result code true", R"({"retCode":true,"retMessage":"无"})", Got::NetworkText, false},
        {"name an array",
         R"({"retCode":0,"code":"6901234000016","prodName":["阿莫西林"],)"
         R"("produceEntName":"岚桥制药","prodImgUrl":"","items":[]})",
         Got::NetworkText, false},
        {"items a text", R"({"retCode":0,)" + drug + R"(,"items":"none"})", Got::NetworkText,
         false},
        {"an item's name an object",
         R"({"retCode":0,)" + drug + R"(,"items":[{"name":{},"value":"","showType":"1"}]})",
         Got::NetworkText, false},
        {"code not a number", R"({"retCode":"成功",)" + drug + R"(,"items":[]})", Got::NetworkText,
         false},
        {"no result code", R"({)" + drug + R"(,"items":[]})", Got::NetworkText, false},
        {"no record, items a text", R"({"retCode":5,"retMessage":"无","items":"x"})",
         Got::NetworkText, false},
        {"message a list", R"({"retCode":5,"retMessage":["无"]})", Got::NetworkText, false},
        {"null", "null", Got::NetworkText, false},
        {"a list", R"([{"retCode":0}])", Got::NetworkText, false},
        {"a number", "0", Got::NetworkText, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::CannedAnswerServer canned(
            [&c](int) { return testing_support::httpAnswer(c.body); }, 1);
        testing_support::useServerAt(canned.url());
        DrugAnswer a = ask(kBarcode, "1");
        EXPECT_EQ(canned.served(), 1);
        EXPECT_EQ(a.success, c.success);
        switch (c.got) {
            case Got::Drug:
                ASSERT_TRUE(std::dynamic_pointer_cast<ALDrugInfoDTO>(a.record));
                break;
            case Got::NoRecord:
                EXPECT_FALSE(a.record);
                break;
            case Got::Refusal:
                ASSERT_TRUE(a.record);
                EXPECT_FALSE(std::dynamic_pointer_cast<ALDrugInfoDTO>(a.record));
                EXPECT_EQ(a.record->retCode, 7);
                EXPECT_EQ(a.record->retMessage, "服务器维护中，请稍后再试");
                break;
            case Got::NetworkText:
                ASSERT_TRUE(a.record);
                EXPECT_FALSE(std::dynamic_pointer_cast<ALDrugInfoDTO>(a.record));
                EXPECT_EQ(a.record->retMessage, kNetworkText);
                break;
        }
    }
    // Only the well-formed drug was kept.
    EXPECT_TRUE(testing_support::runUntil([&] { return historyCodes().size() == 1; }, 5));
    EXPECT_EQ(historyCodes(), std::vector<std::string>{"6901234000016"});
}

TEST_F(ALModuleDataHelperNetTest, FeedbackSucceedsOnlyOnAStatedSuccess) {
    auto feedback = std::make_shared<ALFeedbackRequestDTO>();
    feedback->detail = "能用";
    struct Case {
        std::string body;
        bool success;
    } cases[] = {
        {R"({"retCode":0,"retMessage":"感谢您的反馈，我们会尽快处理！"})", true},
        {"null", false},
        {"[]", false},
        {R"([{"retCode":0}])", false},
        {"{}", false},
        {R"({"retCode":"零"})", false},
        {R"({"retCode":0,"retMessage":{}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        testing_support::CannedAnswerServer canned(
            [&c](int) { return testing_support::httpAnswer(c.body); }, 1);
        testing_support::useServerAt(canned.url());
        int calls = 0;
        bool success = !c.success;
        std::shared_ptr<ResponseDTO> got;
        helper.feedback(feedback, nullptr, [&](std::shared_ptr<ResponseDTO> record, bool ok) {
            ++calls;
            got = record;
            success = ok;
        });
        ASSERT_TRUE(testing_support::runUntil([&] { return calls > 0; }, 10));
        plat::RunLoop::main().runFor(0.1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(success, c.success);
        if (c.success) {
            ASSERT_TRUE(got);
            EXPECT_EQ(got->retMessage, "感谢您的反馈，我们会尽快处理！");
        } else {
            // Nothing the screen could take for the server's word.
            EXPECT_TRUE(!got || !got->retMessage || got->retMessage->empty());
        }
    }
}

TEST_F(ALModuleDataHelperNetTest, RefusedConnectionGivesTheNetworkText) {
    server.stop();  // nothing listens on its port any more
    DrugAnswer a = ask(kBarcode, "1");
    EXPECT_FALSE(a.success);
    ASSERT_TRUE(a.record);
    EXPECT_EQ(a.record->retMessage, kNetworkText);
    EXPECT_TRUE(historyCodes().empty());
}

// The time-out is the one set when the request goes out, also after earlier queries made with
// another.
TEST_F(ALModuleDataHelperNetTest, StalledServerEndsInTheTimeOut) {
    EXPECT_TRUE(ask(kBarcode, "1").success);  // with the usual time-out of 20 seconds
    plat::Settings::shared().set(plat::setting::kHTTPTimeoutSeconds, "1");
    DrugAnswer a = ask("99999999999999999902", "1");
    EXPECT_FALSE(a.success);
    ASSERT_TRUE(a.record);
    EXPECT_EQ(a.record->retMessage, kNetworkText);
    // The request did reach the server, which was still sitting on it.
    auto sent = server.lastRequest("/drug/query");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["requestdata"]["code"], "99999999999999999902");
}

// The request clients are kept for the whole process. A query still waiting for its answer when
// the program ends must not leave the client and the request holding each other with nothing
// else holding them: the sanitizer build's leak check, run as this case's process ends, sees it.
TEST_F(ALModuleDataHelperNetTest, AQueryStillOnTheNetworkWhenTheProgramEndsLeavesNoLeak) {
    // A listener that takes the connection and never answers; it stays open until the end.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    testing_support::useServerAt("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));

    auto answered = std::make_shared<bool>(false);
    helper.getDrugInfo(query(kBarcode), "1", nullptr,
                       [answered](std::shared_ptr<ResponseDTO>, bool) { *answered = true; });
    pollfd waiting{listener, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 10000), 1) << "the query never reached the listener";
    EXPECT_GE(accept(listener, nullptr, nullptr), 0);
    plat::RunLoop::main().runFor(0.05);
    EXPECT_FALSE(*answered);
}

TEST_F(ALModuleDataHelperNetTest, AddressStaysEmptyThoughTheProvinceIsKnownAMomentLater) {
    plat::MapServices::sharedServices().setApiKey("0d4e6b8a2c1f3e5d7a9b0c2d4e6f8a1b");
    plat::LocationSource::shared().setAuthorization(plat::LocationAuthorization::Authorized);
    plat::LocationSource::shared().setPosition(39.915, 116.404);
    ask(kBarcode, "1");
    // The lookup that the query started does reach the map stand-in.
    EXPECT_TRUE(server.waitForRequests("/geo/regeo", 1));
    EXPECT_EQ(server.lastRequest("/drug/query").value()["requestdata"]["address"], "");
}

TEST_F(ALModuleDataHelperNetTest, FeedbackReachesTheServerAndARefusalAnswersFailure) {
    auto feedback = std::make_shared<ALFeedbackRequestDTO>();
    feedback->phone = "13800000000";
    feedback->detail = "第一行\n第二行 \"引号\" 和 \\ 反斜杠";
    feedback->type = "iphone";
    feedback->address = "北京";
    int calls = 0;
    std::shared_ptr<ResponseDTO> got;
    bool success = false;
    helper.feedback(feedback, nullptr, [&](std::shared_ptr<ResponseDTO> record, bool ok) {
        ++calls;
        got = record;
        success = ok;
    });
    ASSERT_TRUE(testing_support::runUntil([&] { return calls > 0; }, 10));
    EXPECT_TRUE(success);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->retCode, 0);
    auto sent = server.lastRequest("/feedback");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["requestdata"]["detail"], *feedback->detail);
    EXPECT_EQ((*sent)["requestdata"]["address"], "北京");

    // A refusal (result code 1) comes back once, with the server's message and NO.
    feedback->detail = "__fail__";
    calls = 0;
    helper.feedback(feedback, nullptr, [&](std::shared_ptr<ResponseDTO> record, bool ok) {
        ++calls;
        got = record;
        success = ok;
    });
    ASSERT_TRUE(testing_support::runUntil([&] { return calls > 0; }, 10));
    plat::RunLoop::main().runFor(0.05);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->retCode, 1);
    EXPECT_EQ(got->retMessage, "反馈提交失败，请稍后再试");
}

TEST_F(ALModuleDataHelperNetTest,
       AnswersThatMapOntoNoRecordStillSucceedFeedbackTellsATransportFailure) {
    NetHttpClient& client = DataManager::sharedManager().httpClient();
    auto list = client.adapterMappingList();
    ASSERT_GT(list.size(), 5u);
    // The feedback answer carries no update fields: neither mapping gives a record.
    list[4].responseDTO = "UpdateInfoResponseDTO";
    list[5].pathPattern = list[4].pathPattern;
    client.setAdapterMappingList(list);

    auto feedback = std::make_shared<ALFeedbackRequestDTO>();
    feedback->detail = "能用";
    int feedbackCalls = 0, updateCalls = 0;
    std::shared_ptr<ResponseDTO> feedbackRecord = std::make_shared<ResponseDTO>();
    std::shared_ptr<UpdateInfoResponseDTO> updateRecord = std::make_shared<UpdateInfoResponseDTO>();
    bool feedbackOk = false, updateOk = false;
    helper.feedback(feedback, nullptr, [&](std::shared_ptr<ResponseDTO> record, bool ok) {
        ++feedbackCalls;
        feedbackRecord = record;
        feedbackOk = ok;
    });
    helper.getUpdateInfo(std::make_shared<UpdateInfoRequestDTO>(),
                         [&](std::shared_ptr<UpdateInfoResponseDTO> record, bool ok) {
                             ++updateCalls;
                             updateRecord = record;
                             updateOk = ok;
                         });
    ASSERT_TRUE(
        testing_support::runUntil([&] { return feedbackCalls > 0 && updateCalls > 0; }, 10));
    plat::RunLoop::main().runFor(0.05);
    EXPECT_EQ(feedbackCalls, 1);
    EXPECT_EQ(updateCalls, 1);
    EXPECT_FALSE(feedbackRecord);
    EXPECT_FALSE(updateRecord);
    EXPECT_TRUE(feedbackOk);
    EXPECT_TRUE(updateOk);

    // Nothing listens any more: feedback hears the network text with NO; the update check,
    // which nobody waits for, stays silent.
    server.stop();
    helper.feedback(feedback, nullptr, [&](std::shared_ptr<ResponseDTO> record, bool ok) {
        ++feedbackCalls;
        feedbackRecord = record;
        feedbackOk = ok;
    });
    helper.getUpdateInfo(std::make_shared<UpdateInfoRequestDTO>(),
                         [&](std::shared_ptr<UpdateInfoResponseDTO>, bool) { ++updateCalls; });
    ASSERT_TRUE(testing_support::runUntil([&] { return feedbackCalls > 1; }, 10));
    plat::RunLoop::main().runFor(0.3);
    EXPECT_EQ(feedbackCalls, 2);
    EXPECT_FALSE(feedbackOk);
    ASSERT_TRUE(feedbackRecord);
    EXPECT_EQ(feedbackRecord->retMessage, kNetworkText);
    EXPECT_EQ(updateCalls, 1);
}

TEST_F(ALModuleDataHelperNetTest, UpdateCheckSendsNumbersAsTextAndReadsTheBuild) {
    auto request = std::make_shared<UpdateInfoRequestDTO>();
    request->type = 2;
    request->versionId = 15;
    std::shared_ptr<UpdateInfoResponseDTO> got;
    bool called = false, success = false;
    helper.getUpdateInfo(request, [&](std::shared_ptr<UpdateInfoResponseDTO> record, bool ok) {
        called = true;
        got = record;
        success = ok;
    });
    ASSERT_TRUE(testing_support::runUntil([&] { return called; }, 10));
    EXPECT_TRUE(success);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->versionId, 31);
    EXPECT_EQ(got->updateFlag, 1);
    EXPECT_EQ(server.lastRequest("/update/check").value()["requestdata"],
              (json{{"type", "2"}, {"versionId", "15"}}));
}

TEST_F(ALModuleDataHelperNetTest, TipListsAcceptOnlyHtmlAnswers) {
    std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>> home, more;
    bool homeCalled = false, moreCalled = false, homeOk = false, moreOk = false;
    helper.getHomeData(nullptr, [&](auto list, bool ok) {
        homeCalled = true;
        home = list;
        homeOk = ok;
    });
    helper.getMoreTipsData(nullptr, [&](auto list, bool ok) {
        moreCalled = true;
        more = list;
        moreOk = ok;
    });
    ASSERT_TRUE(testing_support::runUntil([&] { return homeCalled && moreCalled; }, 10));
    EXPECT_TRUE(homeOk);
    EXPECT_TRUE(moreOk);
    ASSERT_TRUE(home && more);
    EXPECT_EQ(home->size(), 3u);
    EXPECT_EQ(more->size(), 6u);
    EXPECT_TRUE((*home)[0]->title && (*home)[0]->url);
    EXPECT_EQ(server.lastRequest("/tips/home").value()["method"], "POST");
}

TEST_F(ALModuleDataHelperNetTest, TipAnswerWithoutItsListGivesNoListAndSuccess) {
    NetHttpClient& client = DataManager::sharedManager().httpClient();
    auto list = client.adapterMappingList();
    ASSERT_GT(list.size(), 0u);
    list[0].pathPattern = "sample/tips-without-list";
    client.setAdapterMappingList(list);
    int calls = 0;
    bool ok = false;
    std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>> got;
    helper.getHomeData(nullptr, [&](auto tips, bool success) {
        ++calls;
        got = tips;
        ok = success;
    });
    ASSERT_TRUE(testing_support::runUntil([&] { return calls > 0; }, 10));
    plat::RunLoop::main().runFor(0.05);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(got);
    EXPECT_EQ(server.requests("/sample/tips-without-list").size(), 1u);
}

TEST_F(ALModuleDataHelperNetTest, TipListFailureGivesNoListAndFailureOnce) {
    NetHttpClient& client = DataManager::sharedManager().httpClient();
    auto list = client.adapterMappingList();
    ASSERT_GT(list.size(), 2u);
    list[2].pathPattern = "no/such/list";  // the server answers 404
    client.setAdapterMappingList(list);
    int calls = 0;
    bool ok = true;
    std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>> got;
    helper.getMoreTipsData(nullptr, [&](auto tips, bool success) {
        ++calls;
        got = tips;
        ok = success;
    });
    ASSERT_TRUE(testing_support::runUntil([&] { return calls > 0; }, 10));
    plat::RunLoop::main().runFor(0.05);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(got);
}

}  // namespace

namespace {

TEST_F(ALModuleDataHelperNetTest, ShortAdapterListServesTheQueryButNotTheUpdateCheck) {
    NetHttpClient& client = DataManager::sharedManager().httpClient();
    auto list = client.adapterMappingList();
    list.resize(4);
    client.setAdapterMappingList(list);
    DrugAnswer a = ask(kBarcode, "1");
    EXPECT_TRUE(a.success);
    bool called = false;
    helper.getUpdateInfo(std::make_shared<UpdateInfoRequestDTO>(),
                         [&](std::shared_ptr<UpdateInfoResponseDTO>, bool) { called = true; });
    // Without its entry the request goes to the bare base address, which answers nothing usable.
    ASSERT_TRUE(server.waitForRequests("/", 1));
    plat::RunLoop::main().runFor(0.3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(server.requests("/update/check").empty());
}

}  // namespace

// A code that the server writes as a bare number of 20 digits (too large for 64 bits) keeps its
// digits: the record, and the history row keyed by it, hold the code itself.
TEST_F(ALModuleDataHelperNetTest, ACodeSentAsABigNumberKeepsItsDigits) {
    const std::string code = "99999999999999999910";
    auto a = ask(code, "1");
    EXPECT_TRUE(a.success);
    auto drug = std::dynamic_pointer_cast<ALDrugInfoDTO>(a.record);
    ASSERT_TRUE(drug);
    EXPECT_EQ(drug->code, code);
    EXPECT_EQ(historyCodes(), std::vector<std::string>{code});
}

// A base address written with a "/" at its end still reaches the server's paths (not
// "//drug/query"), for the requests and for the flow page's address alike.
TEST_F(ALModuleDataHelperNetTest, ABaseAddressEndingInASlashStillReachesThePaths) {
    testing_support::useServerAt(server.baseURL() + "/");
    EXPECT_EQ(DataManager::sharedManager().httpClient().rootUrl(), server.baseURL());
    auto a = ask(kBarcode, "0");
    EXPECT_TRUE(a.success);
    EXPECT_TRUE(std::dynamic_pointer_cast<ALDrugInfoDTO>(a.record));
    EXPECT_EQ(server.requests("/drug/query").size(), 1u);
    for (const auto& r : server.requests())
        EXPECT_EQ(r.value("path", "").rfind("//", 0), std::string::npos);
}

// A base address with a path of its own: the live requests go below it, as the request
// pipeline's do (and the flow page's address is made the same way).
TEST_F(ALModuleDataHelperNetTest, ABaseAddressWithAPathHoldsTheLiveRequests) {
    for (const std::string suffix : {"/api/", "/api"}) {
        SCOPED_TRACE(suffix);
        auto client = testing_support::useServerAt(server.baseURL() + suffix);
        EXPECT_EQ(client->absoluteURL(client->mappingModelAtIndex(NetAdapterDrugFlow).pathPattern),
                  server.baseURL() + "/api/" +
                      client->mappingModelAtIndex(NetAdapterDrugFlow).pathPattern);
        ask(kSupervision, "1");
        int calls = 0;
        helper.getUpdateInfo(std::make_shared<UpdateInfoRequestDTO>(),
                             [&](std::shared_ptr<UpdateInfoResponseDTO>, bool) { ++calls; });
        // The server knows no such path: the check, which nobody waits for, stays silent.
        EXPECT_TRUE(server.waitForRequests("/api/update/check", suffix == "/api/" ? 1 : 2));
    }
    EXPECT_EQ(server.requests("/api/drug/query").size(), 2u);
    EXPECT_TRUE(server.requests("/drug/query").empty());
    EXPECT_TRUE(server.requests("/update/check").empty());
}
