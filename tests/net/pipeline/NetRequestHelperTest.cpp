/*
 * Checks how NetRequestHelper turns a server answer or a transfer error into one call of its
 * success or failure callback, seen through a RequestOutcome that counts calls and keeps the
 * record or failure given. requestSucceed treats retCode 0 as success, with a record of the named
 * response class when one can be built and none otherwise, and any other code as failure carrying
 * the answer's result fields. requestFailed maps an error code and HTTP status to a result code
 * and localized text, and for two statuses also posts a kick-off notification whose object is the
 * failure record.
 */
#include <gtest/gtest.h>

#include "net/NetRecords.h"
#include "net/ResponseDTO.h"
#include "net/UpdateInfoResponseDTO.h"
#include "net/pipeline/NetLocalizedString.h"
#include "net/pipeline/NetRequestHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/net/pipeline/RequestOutcome.h"

using nlohmann::json;

namespace {

using Outcome = nettest::RequestOutcome;

NetRequestHelper helperFor(Outcome& o, const std::string& responseClass) {
    // Runs on every build, before the response class is named.
    registerNetRecords();
    NetRequestHelper h(1.5, o.onSuccess(), o.onFailure());
    h.setResponseDTO(responseClass);
    return h;
}

plat::HTTPError errorWithStatus(long code, std::optional<long> status) {
    plat::HTTPError e;
    e.code = code;
    // Without a status the error carries no response at all, as in the cancelled case below.
    if (status) {
        plat::HTTPResponse r;
        r.statusCode = *status;
        e.response = r;
    }
    return e;
}

}  // namespace

TEST(NetRequestHelper, ResultCodeZeroMapsTheNamedRecord) {
    Outcome o;
    auto h = helperFor(o, "UpdateInfoResponseDTO");
    json answer = {{"retCode", 0},       {"updateFlag", 1},       {"versionId", 32},
                   {"versionNo", "1.1"}, {"updateInfo", "fixes"}, {"downUrl", "http://x/a"}};
    EXPECT_TRUE(h.requestSucceed(answer));
    ASSERT_EQ(o.succeeded, 1);
    auto update = std::dynamic_pointer_cast<UpdateInfoResponseDTO>(o.record);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->versionNo, "1.1");
    EXPECT_EQ(o.failed, 0);
}

TEST(NetRequestHelper, SuccessWithoutARecordStillCountsAsSuccess) {
    struct Case {
        const char* responseClass;
        std::optional<json> answer;
    };
    const Case cases[] = {
        {"UpdateInfoResponseDTO", json{{"retCode", 0}, {"versionNo", "1.1"}}},  // lacks updateFlag
        {"NoSuchDTO", json{{"retCode", 0}}},
        {"ResponseDTO", std::nullopt},
        {"ResponseDTO", json::array({1, 2})},
    };
    for (const auto& c : cases) {
        Outcome o;
        auto h = helperFor(o, c.responseClass);
        EXPECT_TRUE(h.requestSucceed(c.answer)) << c.responseClass;
        EXPECT_EQ(o.succeeded, 1);
        EXPECT_EQ(o.record, nullptr);
        EXPECT_EQ(o.failed, 0);
    }
}

TEST(NetRequestHelper, NonZeroResultCodeFailsWithTheAnswersResultFields) {
    // A result code given as a number or as text counts the same.
    for (const json& retCode : {json(2), json("2")}) {
        Outcome o;
        auto h = helperFor(o, "ResponseDTO");
        json answer = {{"retCode", retCode}, {"resultCode", "E12"}, {"resultDesc", "bad"}};
        EXPECT_FALSE(h.requestSucceed(answer));
        ASSERT_EQ(o.failed, 1);
        EXPECT_EQ(o.failure->resultCode, "E12");
        EXPECT_EQ(o.failure->resultDesc, "bad");
        // Fields the answer does not carry stay unset.
        EXPECT_EQ(o.failure->resultType, std::nullopt);
        EXPECT_EQ(o.failure->retMessage, std::nullopt);
        EXPECT_EQ(o.succeeded, 0);
    }
}

TEST(NetRequestHelper, TransferFailuresByStatus) {
    struct Case {
        long code;
        std::optional<long> status;
        std::string resultCode;
        std::string resultDesc;
        int kickOffs;
    };
    // Statuses 630 and 631 become the result code and post one kick-off; for other statuses the
    // error code is the result code, with empty text for -1001, connect-error text for -1009 and
    // the unknown-error text otherwise.
    const Case cases[] = {
        {-1011, 630, "630", net_localized::string("netLoginTimeOut"), 1},
        {-1011, 631, "631", net_localized::string("netErrBeKickoff"), 1},
        {-1001, 998, "-1001", "", 0},
        {-1009, 999, "-1009", net_localized::string("netConnectErr"), 0},
        {-1011, 500, "-1011", net_localized::string("netErrUnknowError"), 0},
        {plat::http_error::kCancelled, std::nullopt, "-999",
         net_localized::string("netErrUnknowError"), 0},
    };
    for (const auto& c : cases) {
        Outcome o;
        auto h = helperFor(o, "ResponseDTO");
        int kickOffs = 0;
        const void* posted = nullptr;
        // Observed per case and removed right after, so kickOffs counts only this case's posts.
        auto token = plat::NotificationCenter::defaultCenter().addObserver(
            kNotifyToBeKickOff, [&](const plat::Notification& n) {
                ++kickOffs;
                posted = n.object;
            });
        auto error = errorWithStatus(c.code, c.status);
        h.requestFailed(&error);
        plat::NotificationCenter::defaultCenter().removeObserver(token);
        ASSERT_EQ(o.failed, 1) << c.resultCode;
        EXPECT_EQ(o.failure->resultCode, c.resultCode);
        EXPECT_EQ(o.failure->resultDesc, c.resultDesc);
        EXPECT_EQ(kickOffs, c.kickOffs) << c.resultCode;
        if (c.kickOffs) {
            // The notification's object is the very failure record handed to the callback.
            EXPECT_EQ(posted, o.failure.get());
        }
    }
    Outcome none;
    auto h = helperFor(none, "ResponseDTO");
    // A null error calls no callback.
    h.requestFailed(nullptr);
    EXPECT_EQ(none.failed, 0);
}

TEST(NetRequestHelper, AbsentCallbacksAreSkipped) {
    // Without callbacks the return values still follow retCode, and a kick-off status passes
    // through with no failure callback to call.
    NetRequestHelper h(1, nullptr, nullptr);
    EXPECT_TRUE(h.requestSucceed(json{{"retCode", 0}}));
    EXPECT_FALSE(h.requestSucceed(json{{"retCode", 1}}));
    auto error = errorWithStatus(-1, 631);
    h.requestFailed(&error);
}

TEST(NetRequestHelper, LocalizedTextsComeFromTheStringsTableOrShowTheKey) {
    for (const char* key : {"netConnectErr", "netConnectTimeOut", "netLoginTimeOut",
                            "netErrBeKickoff", "netErrUnknowError"}) {
        std::string text = net_localized::string(key);
        EXPECT_FALSE(text.empty());
        EXPECT_NE(text, key);
    }
    // An unknown key comes back as itself.
    EXPECT_EQ(net_localized::string("noSuchKey"), "noSuchKey");
}
