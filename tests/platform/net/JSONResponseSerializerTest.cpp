/*
 * Feeds hand-built HTTPResponse values to JSONResponseSerializer and checks which ones it parses.
 * The status must lie from 200 to 299, the content type must be an accepted one whatever its case
 * and parameters, and the body must be JSON. Each kind of failure has its own error code and
 * carries the response it refused. A parsed body keeps its nulls.
 */
#include <gtest/gtest.h>

#include "platform/net/JSONResponseSerializer.h"

using namespace plat;

namespace {
// The header is stored under the lower-case key "content-type". An empty type leaves the header
// out altogether, so the row with no content type really sends none.
HTTPResponse answer(long status, const std::string& type, const std::string& body) {
    HTTPResponse r;
    r.statusCode = status;
    if (!type.empty()) r.headers["content-type"] = type;
    r.body = body;
    return r;
}
}  // namespace

TEST(JSONResponseSerializer, AcceptsOnlyGoodStatusAcceptedTypeAndJSON) {
    JSONResponseSerializer reader;
    // The accepted type is given in mixed case, while the rows send it in other cases, with and
    // without a charset parameter; they still pass, so matching ignores case and parameters.
    reader.setAcceptableContentTypes({"Application/JSON"});
    struct Case {
        long status;
        const char* type;
        const char* body;
        long failure;  // 0 = success
    } cases[] = {
        {200, "application/json", "{\"a\":1}", 0},
        {299, "application/json; charset=utf-8", "[1]", 0},
        {200, "APPLICATION/Json ;charset=UTF-8", "{}", 0},
        {199, "application/json", "{}", http_error::kBadServerResponse},
        {300, "application/json", "{}", http_error::kBadServerResponse},
        {500, "application/json", "{}", http_error::kBadServerResponse},
        {200, "text/html; charset=utf-8", "{}", http_error::kCannotDecodeContentData},
        {200, "application/jsonp", "{}", http_error::kCannotDecodeContentData},
        {200, "", "{}", http_error::kCannotDecodeContentData},
        {200, "application/json", "{\"a\":", http_error::kCannotParseResponse},
        {200, "application/json", "", http_error::kCannotParseResponse},
        {200, "application/json", "<html></html>", http_error::kCannotParseResponse},
    };
    // Each row is checked on its own. A failing row must also hand back the response with its
    // status, so that a caller can still see what the server sent.
    for (const auto& c : cases) {
        HTTPError error;
        auto parsed = reader.responseObjectForResponse(answer(c.status, c.type, c.body), &error);
        if (c.failure == 0) {
            EXPECT_TRUE(parsed) << c.status << " " << c.type << " " << c.body;
        } else {
            EXPECT_FALSE(parsed) << c.status << " " << c.type << " " << c.body;
            EXPECT_EQ(error.code, c.failure) << c.status << " " << c.type << " " << c.body;
            ASSERT_TRUE(error.response);
            EXPECT_EQ(error.response->statusCode, c.status);
        }
    }
}

// A null value and a null array element must both survive parsing as JSON null rather than being
// dropped or turned into empty values.
TEST(JSONResponseSerializer, KeepsNulls) {
    JSONResponseSerializer reader;
    HTTPError error;
    auto parsed = reader.responseObjectForResponse(
        answer(200, "application/json", "{\"retCode\":0,\"code\":null,\"items\":[null]}"), &error);
    ASSERT_TRUE(parsed);
    ASSERT_TRUE(parsed->contains("code"));
    EXPECT_TRUE((*parsed)["code"].is_null());
    EXPECT_TRUE((*parsed)["items"][0].is_null());
}
