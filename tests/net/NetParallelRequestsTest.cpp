// Several requests in flight at once: while the server sits on one drug query, others are
// answered.
#include <gtest/gtest.h>

#include "net/CodeQueryRequestDTO.h"
#include "platform/net/HTTPClient.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using testing_support::QueryServerTest;

TEST_F(QueryServerTest, AnswersComeWhileTheServerSitsOnAnotherRequest) {
    // The slow POST is left pending; waiting until the server has received it makes sure the quick
    // requests really overlap with it.
    auto client = std::make_shared<plat::HTTPClient>(server.baseURL());
    CodeQueryRequestDTO stall;
    stall.code = "99999999999999999902";  // the sample server holds this answer
    stall.format = "1";
    stall.type = "2";
    bool slowDone = false;
    auto slow = client->POST(
        "/drug/query", stall.paramter(), [&](auto&, auto&) { slowDone = true; },
        [&](auto&, auto&) { slowDone = true; });
    ASSERT_TRUE(server.waitForRequests("/drug/query", 1));

    int quick = 0;
    for (int i = 0; i < 4; ++i) {
        client->GET(
            "/geo/regeo", {{"lat", "31.23"}, {"lon", "121.47"}}, [&](auto&, auto&) { ++quick; },
            [&](auto&, auto&) { ADD_FAILURE() << "quick request failed"; });
    }
    ASSERT_TRUE(testing_support::runUntil([&] { return quick == 4; }));
    // All four answers came in while the slow query still had no answer.
    EXPECT_FALSE(slowDone);
    // Cancelling, then waiting for its callback, ensures no callback still holds references to
    // these locals after the test ends.
    slow->cancel();
    ASSERT_TRUE(testing_support::runUntil([&] { return slowDone; }));
}
