// Answers from a peer in the server's place: bodies past the limit of their kind are cut off as
// they arrive (or from their declared length), nesting past the depth limit is refused, and
// every such answer takes the failure path.
#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/foundation/JsonInput.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/JsonMapper.h"
#include "tests/platform/net/ClientCall.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using namespace plat;
using testing_support::QueryServerTest;

namespace {

// Sends a GET with no parameters through a fresh HTTPClient, then runs the main loop for up to 20
// until a callback sets r.done. If the wait runs out, only the EXPECT fails: the partly filled
// Result is still returned, so the caller's own asserts show what is missing.
clienttest::Result fetch(const std::string& url) {
    clienttest::Result r;
    clienttest::send(std::make_shared<HTTPClient>(), "GET", url, nullptr, r);
    EXPECT_TRUE(testing_support::runUntil([&] { return r.done; }, 20));
    return r;
}

}  // namespace

TEST_F(QueryServerTest, AnswersPastTheLimitFailWithTheirOwnCode) {
    const std::string huge = server.baseURL() + "/sample/huge";
    // limit is the JSON limit as text. It sets the body size of the rows that must pass, and it
    // must also appear in the failure description.
    const std::string limit = std::to_string(http_limit::kJSON);
    const std::string over = std::to_string(http_limit::kJSON + 1);
    // read true means the body must arrive and parse. read false means the transfer must fail with
    // kDataLengthExceedsMaximum.
    struct Case {
        std::string query;
        bool read;
    } cases[] = {
        {"?bytes=268435456&length=declared", false},
        {"?bytes=268435456&length=chunked", false},
        {"?bytes=" + over + "&length=declared", false},
        {"?bytes=" + over + "&length=chunked", false},
        {"?bytes=" + limit + "&length=declared", true},
        {"?bytes=" + limit + "&length=chunked", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Every size is tried once with a declared length and once chunked, so the cap must hold
        // both when the size is known up front and when it is only seen as bytes arrive.
        auto r = fetch(huge + c.query);
        if (c.read) {
            ASSERT_TRUE(r.answer) << r.error->description();
            EXPECT_EQ((*r.answer)["retCode"], 0);
        } else {
            ASSERT_TRUE(r.error);
            EXPECT_EQ(r.error->code, http_error::kDataLengthExceedsMaximum);
            // The description has to name the limit that applied, so a reader can tell which cap
            // cut the answer off.
            EXPECT_NE(r.error->description().find("larger than " + limit + " bytes"),
                      std::string::npos);
            EXPECT_FALSE(r.error->response);  // no answer to show: the transfer itself failed
        }
    }
}

// maxResponseBytes on a single request replaces the general limit. A 1000-byte chunked body fails
// at 999 and is read whole at 1000, so a body exactly at the cap passes.
TEST_F(QueryServerTest, EachRequestCarriesItsOwnLimit) {
    auto session = std::make_shared<URLSessionManager>();
    HTTPRequest request;
    request.url = server.baseURL() + "/sample/huge?bytes=1000&length=chunked";
    request.maxResponseBytes = 999;
    std::optional<HTTPError> failure;
    std::optional<HTTPResponse> response;
    bool done = false;
    // The callback captures locals by reference. That is only sound because runUntil below keeps
    // this frame alive until the callback has run.
    auto task = session->dataTaskWithRequest(
        request, [&](const std::optional<HTTPResponse>& r, const std::optional<nlohmann::json>&,
                     const std::optional<HTTPError>& e) {
            done = true;
            response = r;
            failure = e;
        });
    task->resume();
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }, 10));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, http_error::kDataLengthExceedsMaximum);
    // The failure comes with no response at all, not with a truncated one.
    EXPECT_FALSE(response);

    // The same request object is reused with only its limit changed, so the second run differs
    // from the first in that field alone.
    request.maxResponseBytes = 1000;
    done = false;
    session
        ->dataTaskWithRequest(
            request,
            [&](const std::optional<HTTPResponse>& r, const std::optional<nlohmann::json>& object,
                const std::optional<HTTPError>&) {
                done = true;
                response = r;
                EXPECT_TRUE(object);
            })
        ->resume();
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }, 10));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body.size(), 1000u);
}

// 100000 levels must fail as a parse error whose message names 128, and exactly 128 levels must
// parse. Depth 128 is therefore allowed and 129 is not.
TEST_F(QueryServerTest, NestingPastTheDepthLimitIsNotJson) {
    auto r = fetch(server.baseURL() + "/sample/deep?levels=100000&type=json");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, http_error::kCannotParseResponse);
    EXPECT_NE(r.error->message.find("nested deeper than 128"), std::string::npos)
        << r.error->message;

    auto ok = fetch(server.baseURL() + "/sample/deep?levels=128&type=json");
    ASSERT_TRUE(ok.answer) << ok.error->description();
    EXPECT_EQ(jsonDepth(*ok.answer), 128u);
}

// The mapper keeps a plain array as a copy; copying recurses per level, so a value nested past
// the limit is refused however it was made.
TEST(HostileMapping, PlainArrayNestedPastTheLimitGivesNoRecord) {
    // Item maps one optional plain array, so only the depth check of the copy can refuse it.
    struct Item : MappedRecord {
        std::optional<nlohmann::json> children;
        const char* className() const override { return "Item"; }
        void mapFields(RecordFields& fields) override {
            fields.plainArray("children", children, Presence::Optional);
        }
    };
    // Builds {"children": [...]} with depth nested arrays, counting the children array itself as
    // the first. With depth 3 it gives {"children":[[[]]]}: the first pass pushes one inner array,
    // the second pushes another inside that one.
    auto itemWithDepth = [](std::size_t depth) {
        nlohmann::json root = {{"children", nlohmann::json::array()}};
        nlohmann::json* tip = &root["children"];
        for (std::size_t i = 1; i < depth; ++i) {
            tip->push_back(nlohmann::json::array());
            // tip is taken again after each push_back, because a push may move the elements of the
            // array it points into.
            tip = &tip->back();
        }
        return root;
    };
    std::string error;
    auto ok = MappedRecord::fromDictionary<Item>(itemWithDepth(json_input::kMaxDepth), &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(jsonDepth(*ok->children), json_input::kMaxDepth);
    // Both one level past the limit and a value far deeper must fail with the depth message.
    for (std::size_t depth : {json_input::kMaxDepth + 1, std::size_t{50000}}) {
        EXPECT_FALSE(MappedRecord::fromDictionary<Item>(itemWithDepth(depth), &error)) << depth;
        EXPECT_NE(error.find("nests deeper than 128"), std::string::npos) << error;
    }
}
