/*
 * Tests the URL helpers on fixed inputs: form encoding of a JSON object, a percent-encoding round
 * trip, resolving a reference against a base, parsing http and https addresses into parts, and
 * checking and normalising web addresses. Every case states its exact expected output, so a change
 * in key order, escaping, defaults or lower-casing shows up as a failed comparison.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/net/URLUtils.h"

using namespace plat;

TEST(URLUtils, FormEncodingEscapesEverythingButUnreservedBytes) {
    nlohmann::json parameters = {{"requestdata", "a b&c=d+e/f?g%h~i.j_k-l"},
                                 {"中文", "药店"},
                                 {"n", 15},
                                 {"flag", true},
                                 {"nothing", nullptr}};
    // Keys come out in byte order, so the UTF-8 key sorts after every ASCII key. Null gives a bare
    // key with no '='. Numbers and booleans give their JSON text. Every byte but letters, digits
    // and ~ . _ - is escaped, each UTF-8 byte on its own.
    EXPECT_EQ(url::formEncode(parameters),
              "flag=true&n=15&nothing&requestdata=a%20b%26c%3Dd%2Be%2Ff%3Fg%25h~i.j_k-l"
              "&%E4%B8%AD%E6%96%87=%E8%8D%AF%E5%BA%97");
    // A null JSON value and an empty object both encode to the empty string.
    EXPECT_EQ(url::formEncode(nlohmann::json()), "");
    EXPECT_EQ(url::formEncode(nlohmann::json::object()), "");
    // Quotes, a backslash, a space and non-ASCII bytes all survive encoding followed by decoding.
    EXPECT_EQ(url::percentDecode(url::percentEncode("{\"k\":\"a\\nb\"} 药")),
              "{\"k\":\"a\\nb\"} 药");
}

TEST(URLUtils, ResolvesReferencesAgainstABase) {
    struct Case {
        const char* base;
        const char* reference;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:8080/api/", "up", "http://127.0.0.1:8080/api/up"},
        {"http://127.0.0.1:8080/api", "up", "http://127.0.0.1:8080/up"},
        {"http://127.0.0.1:8080", "up", "http://127.0.0.1:8080/up"},
        {"http://127.0.0.1:8080/api/", "/up", "http://127.0.0.1:8080/up"},
        {"http://127.0.0.1/api/", "http://other.example/x?y=1", "http://other.example/x?y=1"},
    };
    // A base ending in '/' keeps its last segment, and one without drops it, so /api plus up gives
    // /up. A base with no path acts as "/". A reference starting with '/' replaces the path, and
    // an absolute address replaces everything.
    for (const auto& c : cases) {
        EXPECT_EQ(url::resolve(c.base, c.reference).value_or("<none>"), c.expected)
            << c.base << " + " << c.reference;
    }
    // A base that does not parse gives no result at all, not a partial address.
    EXPECT_FALSE(url::resolve("not an address", "up"));
}

TEST(URLUtils, ParsesHttpAddressesOnly) {
    // The scheme and host are lower-cased, the port is read as a number, and the query is split
    // off at '?' without the '?'.
    auto parts = url::parse("HTTP://LocalHost:8080/a/b?c=d");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "http");
    EXPECT_EQ(parts->host, "localhost");
    EXPECT_EQ(parts->port, 8080);
    EXPECT_EQ(parts->path, "/a/b");
    EXPECT_EQ(parts->query, "c=d");
    // With no port, https defaults to 443; with no path, the path is "/".
    EXPECT_EQ(url::parse("https://example.org")->port, 443);
    EXPECT_EQ(url::parse("https://example.org")->path, "/");
    // Only http and https parse; a relative path has no scheme and fails too.
    EXPECT_FALSE(url::parse("ftp://example.org/x"));
    EXPECT_FALSE(url::parse("/relative"));
}

// The one rule for web addresses, on the forms the screens' table does not reach: an IPv6
// literal, a port, a Chinese host written with the ideographic full stop, user information, and
// an address already in the form the rule gives, which it leaves as it is.
TEST(URLUtils, WebAddressesAreCheckedAndWrittenInOneForm) {
    // Each pair is an input and its normal form; nullopt means the input is rejected.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"http://[::1]:8080/a b", "http://[::1]:8080/a%20b"},
        {"https://[FE80::1]/", "https://[fe80::1]/"},
        {"http://[::1", std::nullopt},
        {"http://[::1]x/", std::nullopt},
        {"HTTPS://Example.ORG", "https://example.org"},
        {"http://药监。中国/通告?期=1",
         "http://xn--ozy12y.xn--fiqs8s/%E9%80%9A%E5%91%8A?%E6%9C%9F=1"},
        {"http://user@example.org/", "http://user@example.org/"},
        {"http://example.org\\@evil.example/", std::nullopt},
        {"http://%65vil.example/", std::nullopt},
        {"http://example.org:8a/", std::nullopt},
        {"http:example.org", std::nullopt},
        {"ftp://example.org/", std::nullopt},
        {"", std::nullopt},
    };
    // The cases cover: a space in the path is percent-encoded; an IPv6 literal is kept in brackets
    // and lower-cased; Chinese host labels become punycode while the path and query are
    // percent-encoded. Rejected are a backslash before '@', a percent escape in the host, a
    // non-digit port and a missing "//".
    for (const auto& [address, expected] : cases) {
        SCOPED_TRACE(address);
        const auto normal = plat::url::webAddress(address);
        EXPECT_EQ(normal, expected);
        // isWebAddress must agree with whether webAddress gives a value.
        EXPECT_EQ(plat::url::isWebAddress(address), expected.has_value());
        if (normal) {
            EXPECT_EQ(plat::url::webAddress(*normal), normal);  // a second pass: the same
        }
    }
}
