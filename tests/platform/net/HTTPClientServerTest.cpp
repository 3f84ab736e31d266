// The HTTP client against the sample query server: what arrives there, which answers count,
// and connections kept for the next request.
#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/net/HTTPClient.h"
#include "tests/platform/net/ClientCall.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using namespace plat;
using testing_support::QueryServerFixture;
using testing_support::QueryServerTest;

using clienttest::Result;
using clienttest::send;

TEST_F(QueryServerTest, FormParametersArriveExactlyAsGiven) {
    auto client = std::make_shared<HTTPClient>(server.baseURL());
    client->requestSerializer()->setValueForHTTPHeaderField("Tarvio-Test/1", "User-Agent");
    // The value mixes characters that form encoding treats specially (space, &, =, +, %, ;, /, ?,
    // #), an escaped newline, non-ASCII text and escaped quotes. The server must see it byte for
    // byte, both as the raw form field and once it is parsed as JSON.
    const std::string tricky = "{\"detail\":\"a b&c=d+e%f;g/h?i#j\\n药店 \\\"q\\\"\"}";
    Result r;
    send(client, "POST", "/feedback", {{"requestdata", tricky}}, r);
    ASSERT_TRUE(testing_support::runUntil([&] { return r.done; }));
    ASSERT_TRUE(r.answer) << r.error->description();
    // value() throws if the server recorded no request for that path, which makes the test fail
    // right here.
    auto sent = server.lastRequest("/feedback").value();
    EXPECT_EQ(sent["form"]["requestdata"], tricky);
    EXPECT_EQ(sent["requestdata"]["detail"], "a b&c=d+e%f;g/h?i#j\n药店 \"q\"");
    EXPECT_EQ(QueryServerFixture::header(sent, "User-Agent"), "Tarvio-Test/1");
    // A POST with parameters goes out as a UTF-8 URL-encoded form.
    EXPECT_EQ(QueryServerFixture::header(sent, "Content-Type"),
              "application/x-www-form-urlencoded; charset=utf-8");

    Result g;
    // The same client then sends a GET with its parameters, and the server's reply decides the
    // expected province.
    send(client, "GET", "/geo/regeo", {{"lat", "39.915"}, {"lon", "116.404"}}, g);
    ASSERT_TRUE(testing_support::runUntil([&] { return g.done; }));
    ASSERT_TRUE(g.answer);
    EXPECT_EQ((*g.answer)["province"], "北京市");
}

// Both clients ask for the same HTML answer from /tips/home. The client that accepts only
// application/json fails with kCannotDecodeContentData, yet it still carries the 200 response. The
// client whose accepted type is written in upper case takes the answer and parses it.
TEST_F(QueryServerTest, AcceptedTypesDecideOverHtmlAnswers) {
    auto strict = std::make_shared<HTTPClient>(server.baseURL());
    strict->responseSerializer()->setAcceptableContentTypes({"application/json"});
    auto html = std::make_shared<HTTPClient>(server.baseURL());
    html->responseSerializer()->setAcceptableContentTypes({"TEXT/HTML"});
    Result a, b;
    send(strict, "POST", "/tips/home", nullptr, a);
    send(html, "POST", "/tips/home", nullptr, b);
    // Both requests are in flight together, and the wait lasts until both have ended.
    ASSERT_TRUE(testing_support::runUntil([&] { return a.done && b.done; }));
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->code, http_error::kCannotDecodeContentData);
    ASSERT_TRUE(a.error->response);
    EXPECT_EQ(a.error->response->statusCode, 200);
    ASSERT_TRUE(b.answer);
    EXPECT_TRUE(b.answer->contains("xiaotieshi"));
}

// The second request starts only after the first has finished, so the first one's connection is
// idle and free to be taken again. reusedConnection on the second response shows that it was.
TEST_F(QueryServerTest, SecondRequestReusesTheConnection) {
    auto client = std::make_shared<HTTPClient>(server.baseURL());
    Result first, second;
    send(client, "GET", "/geo/regeo", {{"lat", "31.23"}, {"lon", "121.47"}}, first);
    ASSERT_TRUE(testing_support::runUntil([&] { return first.done; }));
    send(client, "GET", "/geo/regeo", {{"lat", "31.23"}, {"lon", "121.47"}}, second);
    ASSERT_TRUE(testing_support::runUntil([&] { return second.done; }));
    ASSERT_TRUE(second.task && second.task->response());
    EXPECT_TRUE(second.task->response()->reusedConnection);
}

// The network thread hands a finished request's handle to the next one: nothing of the first
// (its header, its body, its method) goes out with the second.
TEST_F(QueryServerTest, NextRequestCarriesNothingOfTheLastOne) {
    // The first client sets a User-Agent and POSTs a form. The second, fresh client sends a GET.
    // The server's record of that GET must show the first request's header, method and form
    // nowhere.
    auto first = std::make_shared<HTTPClient>(server.baseURL());
    first->requestSerializer()->setValueForHTTPHeaderField("Tarvio-Test/1", "User-Agent");
    Result posted;
    send(first, "POST", "/feedback", {{"requestdata", "{\"detail\":\"x\"}"}}, posted);
    ASSERT_TRUE(testing_support::runUntil([&] { return posted.done; }));
    ASSERT_TRUE(posted.answer);

    auto second = std::make_shared<HTTPClient>(server.baseURL());
    Result fetched;
    send(second, "GET", "/geo/regeo", {{"lat", "39.915"}, {"lon", "116.404"}}, fetched);
    ASSERT_TRUE(testing_support::runUntil([&] { return fetched.done; }));
    ASSERT_TRUE(fetched.answer);
    auto sent = server.lastRequest("/geo/regeo").value();
    EXPECT_NE(QueryServerFixture::header(sent, "User-Agent"), "Tarvio-Test/1");
    EXPECT_EQ(sent["method"], "GET");
    EXPECT_TRUE(sent["form"].empty()) << sent["form"].dump();
    EXPECT_EQ((*fetched.answer)["province"], "北京市");
}
