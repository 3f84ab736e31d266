// The shared client's request pipeline against the sample server, one way per request type:
// what the server received and which callbacks ran, through the request manager's queue.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/ALFeedbackRequestDTO.h"
#include "net/CodeQueryRequestDTO.h"
#include "net/DataManager.h"
#include "net/NetAdapterIndex.h"
#include "net/NetHttpClient.h"
#include "net/NetRecords.h"
#include "net/ResponseDTO.h"
#include "net/UpdateInfoRequestDTO.h"
#include "net/UpdateInfoResponseDTO.h"
#include "net/pipeline/ACodeQueryRequestDTO.h"
#include "net/pipeline/NetRequestHelper.h"
#include "net/pipeline/NetToast.h"
#include "net/pipeline/NetUploader.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/NetworkReachability.h"
#include "tests/net/pipeline/RequestOutcome.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using nlohmann::json;

namespace {

// Adapter positions of the other request ways in the bundled list.
constexpr std::int32_t kMultipartEntry = 6;  // "upload/form", type 1
constexpr std::int32_t kUploadEntry = 7;     // "upload/file", type 2
constexpr std::int32_t kXMLEntry = 8;        // "services/code", type 3

// A record with content for the ways that carry no form parameters: parts for a multipart
// form and a body for an upload. No record of the app has either.
class PartsRecord : public RequestDTO {
  public:
    std::string note;
    std::string picture;
    std::optional<std::string> retCode;  // the sample server answers with it when given
    std::string body;

    const char* className() const override { return "PartsRecord"; }
    std::optional<std::string> formData(plat::MultipartFormBuilder* builder) const override {
        if (!builder) return body;
        builder->appendPartWithFormData(note, "note");
        builder->appendPartWithFileData(picture, "photo", "photo.png", "image/png");
        if (retCode) builder->appendPartWithFormData(*retCode, "retCode");
        return std::nullopt;
    }
};

using Outcome = nettest::RequestOutcome;

class PipelineTest : public testing_support::QueryServerTest {
  protected:
    void SetUp() override {
        QueryServerTest::SetUp();
        registerNetRecords();
        client = std::make_shared<NetHttpClient>(server.baseURL());
        manager.setHttpClient(client);
        net_toast::setHandler([this](const std::string& text) { toasts.push_back(text); });
    }
    void TearDown() override {
        net_toast::setHandler(nullptr);
        plat::NetworkReachability::shared().setStatus(plat::ReachabilityStatus::Unknown);
        QueryServerTest::TearDown();
    }

    // Sends through the request manager and waits until a callback ran and the queue let go.
    Outcome send(std::int32_t type, std::shared_ptr<RequestDTO> record) {
        Outcome o;
        const double tag =
            manager.asyncRequestByType(type, std::move(record), o.onSuccess(), o.onFailure());
        EXPECT_TRUE(testing_support::runUntil(
            [&] { return o.done() && manager.requestQueue().count(tag) == 0; }, 15));
        plat::RunLoop::main().runFor(0.02);  // nothing further arrives
        EXPECT_EQ(o.succeeded + o.failed, 1);
        return o;
    }

    // Sends through the pipeline itself, to see the completion's flag beside the callbacks.
    struct Flagged {
        Outcome outcome;
        std::optional<bool> completion;
    };
    Flagged sendDirect(std::int32_t type, std::shared_ptr<RequestDTO> record) {
        Flagged f;
        auto helper =
            std::make_shared<NetRequestHelper>(1.0, f.outcome.onSuccess(), f.outcome.onFailure());
        int callbacksBeforeCompletion = -1;
        client->requestByType(type, std::move(record), helper, [&](bool ok) {
            callbacksBeforeCompletion = f.outcome.succeeded + f.outcome.failed;
            f.completion = ok;
        });
        EXPECT_TRUE(testing_support::runUntil([&] { return f.completion.has_value(); }, 15));
        plat::RunLoop::main().runFor(0.02);  // nothing further arrives
        // A callback that runs, runs before the completion.
        EXPECT_EQ(callbacksBeforeCompletion, f.outcome.succeeded + f.outcome.failed);
        return f;
    }

    static std::shared_ptr<PartsRecord> parts(std::optional<std::string> retCode = std::nullopt) {
        auto r = std::make_shared<PartsRecord>();
        r->note = "第一行\n第二行 & more";
        r->picture = std::string("\x89PNG\r\n\x1a\n\0\x01", 10);
        r->retCode = std::move(retCode);
        return r;
    }
    static std::shared_ptr<ACodeQueryRequestDTO> barcode(std::string code, std::string phone) {
        auto r = std::make_shared<ACodeQueryRequestDTO>();
        r->code = std::move(code);
        r->phone = std::move(phone);
        return r;
    }

    DataManager& manager = DataManager::sharedManager();
    std::shared_ptr<NetHttpClient> client;
    std::vector<std::string> toasts;
};

}  // namespace

TEST_F(PipelineTest, TheBundledListNamesEveryWay) {
    const auto& list = client->adapterMappingList();
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[NetAdapterDrugInfo].requestType, 0);
    EXPECT_EQ(list[kMultipartEntry].requestType, 1);
    EXPECT_EQ(list[kUploadEntry].requestType, 2);
    EXPECT_EQ(list[kXMLEntry].requestType, 3);
    EXPECT_EQ(list[kXMLEntry].requestDTO, "ACodeQueryRequestDTO");
}

// Type 0: the record's form parameters, posted to the entry's path.
TEST_F(PipelineTest, FormPostSendsTheRecordsParametersAndMapsTheAnswer) {
    auto update = std::make_shared<UpdateInfoRequestDTO>();
    update->type = 2;
    update->versionId = 30;
    Outcome o = send(NetAdapterUpdateInfo, update);
    ASSERT_EQ(o.succeeded, 1);
    auto answer = std::dynamic_pointer_cast<UpdateInfoResponseDTO>(o.record);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->versionId, 31);
    auto sent = server.lastRequest("/update/check");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["method"], "POST");
    EXPECT_EQ((*sent)["requestdata"], (json{{"type", "2"}, {"versionId", "30"}}));

    // An answer with a result code other than 0 runs the failure callback, and the
    // completion hears failure.
    auto feedback = std::make_shared<ALFeedbackRequestDTO>();
    feedback->detail = "";
    const Flagged refused = sendDirect(NetAdapterFeedback, feedback);
    EXPECT_EQ(refused.outcome.failed, 1);
    EXPECT_EQ(refused.completion, false);
    EXPECT_EQ(send(NetAdapterFeedback, feedback).failed, 1);
}

// Type 1: a multipart form with the record's parts; the completion hears success whatever the
// answer's result code, while the holder's callback follows it.
TEST_F(PipelineTest, MultipartPostSendsTheRecordsParts) {
    Outcome o = send(kMultipartEntry, parts());
    ASSERT_EQ(o.succeeded, 1);
    auto answer = std::dynamic_pointer_cast<ResponseDTO>(o.record);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->retCode, 0);
    auto sent = server.lastRequest("/upload/form");
    ASSERT_TRUE(sent);
    EXPECT_TRUE((*sent)["multipart"].get<bool>());
    EXPECT_NE(testing_support::QueryServerFixture::header(*sent, "Content-Type")
                  .find("multipart/form-data; boundary="),
              std::string::npos);
    const json& got = (*sent)["parts"];
    ASSERT_EQ(got.size(), 2u);
    // The server lists the parts by name.
    EXPECT_EQ(got[0]["name"], "note");
    EXPECT_EQ(got[0]["content"], "第一行\n第二行 & more");
    EXPECT_EQ(got[1]["name"], "photo");
    EXPECT_EQ(got[1]["filename"], "photo.png");
    EXPECT_EQ(got[1]["contentType"], "image/png");
    EXPECT_EQ(got[1]["bytes"], 10);

    // An answer with result code 1 runs the failure callback, but the completion hears
    // success (a form POST reports failure for such an answer, above).
    const Flagged refused = sendDirect(kMultipartEntry, parts("1"));
    EXPECT_EQ(refused.outcome.failed, 1);
    EXPECT_EQ(refused.completion, true);
}

TEST_F(PipelineTest, AMultipartFormWithoutPartsIsSentWithoutABody) {
    Outcome o = send(kMultipartEntry, std::make_shared<UpdateInfoRequestDTO>());
    EXPECT_EQ(o.succeeded, 1);
    auto sent = server.lastRequest("/upload/form");
    ASSERT_TRUE(sent);
    EXPECT_FALSE((*sent)["multipart"].get<bool>());
    EXPECT_EQ((*sent)["bodyBytes"], 0);
    EXPECT_TRUE((*sent)["form"].empty());  // no form parameters either
}

// Type 2: the record's body through the upload queue; uploadFile sends the same body itself.
TEST_F(PipelineTest, UploadSendsTheRecordsBodyThroughTheQueue) {
    auto record = parts();
    record->body = "upload body ✓\n";
    Outcome o = send(kUploadEntry, record);
    ASSERT_EQ(o.succeeded, 1);
    auto sent = server.lastRequest("/upload/file");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["method"], "POST");
    EXPECT_EQ((*sent)["body"], "upload body ✓\n");
    EXPECT_TRUE(client->netUploader()->upProcessingQueue().empty());

    record->body = "__fail__";
    const Flagged refused = sendDirect(kUploadEntry, record);
    EXPECT_EQ(refused.outcome.failed, 1);
    EXPECT_EQ(refused.completion, true);

    // The client's own upload, with no request type to select it.
    record->body = "direct";
    std::optional<bool> flag;
    Outcome direct;
    auto helper = std::make_shared<NetRequestHelper>(2.0, direct.onSuccess(), direct.onFailure());
    helper->setResponseDTO("ResponseDTO");
    auto task = client->uploadFile(client->mappingModelAtIndex(kUploadEntry), record, helper,
                                   [&](bool ok) { flag = ok; });
    EXPECT_EQ(helper->task(), task);
    ASSERT_TRUE(testing_support::runUntil([&] { return flag.has_value(); }, 10));
    EXPECT_EQ(flag, true);
    EXPECT_EQ(direct.succeeded, 1);
    EXPECT_EQ((*server.lastRequest("/upload/file"))["body"], "direct");
}

// Type 3: a GET of the barcode service at the configured host and word, with code and phone.
TEST_F(PipelineTest, XMLQueryAsksTheBarcodeServiceAndReadsItsInfo) {
    const std::string word = plat::Settings::shared().value(plat::setting::kBarcodeServicePathWord);
    ASSERT_FALSE(word.empty());
    Outcome o = send(kXMLEntry, barcode("6901234000016", "138 0013&x=1#"));
    ASSERT_EQ(o.succeeded, 1);
    auto answer = std::dynamic_pointer_cast<ResponseDTO>(o.record);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->retCode, 0);
    EXPECT_EQ(answer->retMessage, "");
    auto sent = server.lastRequest("/services/code/" + word);
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["method"], "GET");
    EXPECT_EQ((*sent)["word"], word);
    // The server reads back exactly the code and the phone: the "&" and "#" of the phone text
    // stay in it instead of adding a query key or cutting the address.
    EXPECT_EQ(
        (*sent)["query"],
        (json{{"code", "6901234000016"}, {"phone", "138 0013&x=1#"}, {"imei", ""}, {"tdId", ""}}));
    EXPECT_EQ(
        NetHttpClient::barcodeQueryURL(barcode("6901234000016", "").get()),
        server.baseURL() + "/services/code/" + word + "?code=6901234000016&phone=&imei=&tdId=");

    // A code the service does not know: "retcode" 5 becomes the result code.
    o = send(kXMLEntry, barcode("6900000000009", "1"));
    EXPECT_EQ(o.failed, 1);
}

// A document without "info" is passed on as no answer, which reads as result code 0: the
// success callback runs without a record.
TEST_F(PipelineTest, AnXMLAnswerWithoutInfoSucceedsWithoutARecord) {
    const Outcome o = send(kXMLEntry, barcode("99999999999999999911", ""));
    EXPECT_EQ(o.succeeded, 1);
    EXPECT_FALSE(o.record);
    const Flagged f = sendDirect(kXMLEntry, barcode("99999999999999999911", ""));
    EXPECT_EQ(f.outcome.succeeded, 1);
    EXPECT_EQ(f.completion, true);
    EXPECT_EQ(server.requests("/services/code/query").size(), 2u);
}

// A time-out of a form POST: the time-out toast and result code "-1001" without a description.
TEST_F(PipelineTest, AFormPostThatTimesOutShowsTheToastAndFails) {
    client->requestSerializer()->setTimeoutInterval(0.5);
    auto stall = std::make_shared<CodeQueryRequestDTO>();
    stall->code = "99999999999999999902";  // the sample server holds this answer
    stall->format = "1";
    stall->type = "2";
    Outcome o = send(NetAdapterDrugInfo, stall);
    ASSERT_EQ(o.failed, 1);
    EXPECT_EQ(o.failure->resultCode, "-1001");
    EXPECT_EQ(o.failure->resultDesc, "");
    EXPECT_EQ(toasts, std::vector<std::string>{"网络连接超时，请稍后重试"});
}

// A network reported as gone: nothing is sent, the toast shows and the failure has status 999.
TEST_F(PipelineTest, ANetworkReportedAsGoneSendsNothing) {
    plat::NetworkReachability::shared().setStatus(plat::ReachabilityStatus::NotReachable);
    const Flagged f = sendDirect(NetAdapterUpdateInfo, std::make_shared<UpdateInfoRequestDTO>());
    EXPECT_EQ(f.outcome.failed, 1);
    EXPECT_EQ(f.outcome.failure->resultCode, "10");
    EXPECT_EQ(f.outcome.failure->resultDesc, "网络连接失败，请检查网络设置");
    EXPECT_EQ(f.completion, false);
    EXPECT_EQ(toasts, std::vector<std::string>{"网络连接失败，请检查网络设置"});
    plat::NetworkReachability::shared().setStatus(plat::ReachabilityStatus::ReachableViaWiFi);
    EXPECT_EQ(send(NetAdapterUpdateInfo, std::make_shared<UpdateInfoRequestDTO>()).succeeded, 1);
    EXPECT_EQ(server.requests("/update/check").size(), 1u);
}

// An entry whose request type names no way: the failure callback and the completion hear of
// it at once, so the caller never waits for ever; nothing is sent.
TEST_F(PipelineTest, AnUnknownRequestTypeFailsThroughTheHolder) {
    auto list = client->adapterMappingList();
    list[NetAdapterUpdateInfo].requestType = 7;
    client->setAdapterMappingList(list);
    const Flagged f = sendDirect(NetAdapterUpdateInfo, std::make_shared<UpdateInfoRequestDTO>());
    EXPECT_EQ(f.outcome.failed, 1);
    EXPECT_EQ(f.outcome.failure->resultCode, "-1002");
    EXPECT_EQ(f.outcome.failure->resultDesc, "未知错误，请稍后重试");
    EXPECT_EQ(f.completion, false);
    const Outcome o = send(NetAdapterUpdateInfo, std::make_shared<UpdateInfoRequestDTO>());
    EXPECT_EQ(o.failed, 1);
    EXPECT_TRUE(server.requests("/update/check").empty());
}

// Positions outside the list complete with failure and run no callback.
TEST_F(PipelineTest, APositionOutsideTheListRunsNoCallback) {
    for (std::int32_t type : {-1, 9, 1000}) {
        const Flagged f = sendDirect(type, std::make_shared<UpdateInfoRequestDTO>());
        EXPECT_FALSE(f.outcome.done()) << type;
        EXPECT_EQ(f.completion, false) << type;
    }
}

// A document the parser rejects, or an info element holding only text, is no answer of the
// service: the failure callback runs ("-1017") and the completion hears failure, rather than
// a success without a record.
TEST_F(PipelineTest, AnXMLAnswerThatIsNoServiceDocumentFails) {
    for (const char* code : {"99999999999999999912", "99999999999999999913"}) {
        SCOPED_TRACE(code);
        const Flagged f = sendDirect(kXMLEntry, barcode(code, ""));
        EXPECT_EQ(f.outcome.failed, 1);
        ASSERT_TRUE(f.outcome.failure);
        EXPECT_EQ(f.outcome.failure->resultCode, "-1017");
        EXPECT_EQ(f.completion, false);
    }
}

// A base address with a path of its own ("http://host/api/"): every way of the pipeline sends
// below it, where the live requests and the flow page go, never to the host's root.
TEST_F(PipelineTest, ABaseAddressWithAPathHoldsEveryWay) {
    for (const std::string suffix : {"/api/", "/api"}) {
        client = std::make_shared<NetHttpClient>(server.baseURL() + suffix);
        manager.setHttpClient(client);
        EXPECT_EQ(client->absoluteURL("drug/query"), server.baseURL() + "/api/drug/query");
        EXPECT_EQ(client->absoluteURL("/drug/query"), server.baseURL() + "/api/drug/query");

        auto update = std::make_shared<UpdateInfoRequestDTO>();
        update->type = 2;
        update->versionId = 30;
        sendDirect(NetAdapterUpdateInfo, update);  // type 0, form POST
        sendDirect(kMultipartEntry, parts());      // type 1, multipart POST
        auto record = parts();
        record->body = "upload body";
        sendDirect(kUploadEntry, record);  // type 2, through the upload queue
        std::optional<bool> flag;
        client->uploadFile(client->mappingModelAtIndex(kUploadEntry), record, nullptr,
                           [&](bool ok) { flag = ok; });
        ASSERT_TRUE(testing_support::runUntil([&] { return flag.has_value(); }, 10));
    }
    for (const char* path : {"/update/check", "/upload/form"}) {
        EXPECT_EQ(server.requests(std::string("/api") + path).size(), 2u) << path;
        EXPECT_TRUE(server.requests(path).empty()) << path;
    }
    EXPECT_EQ(server.requests("/api/upload/file").size(), 4u);
    EXPECT_TRUE(server.requests("/upload/file").empty());
}
