// The sample server's other paths: adapter list, pages, pictures, feedback, update check, the
// request log and the loopback-only binding.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/QueryServerTestClient.h"

using nlohmann::json;
using namespace query_server_test;
using testing_support::QueryServerFixture;
using testing_support::QueryServerTest;

namespace {

// Whether a TCP connection to the address and port is accepted.
bool connects(int family, const std::string& address, int port) {
    // A new socket per probe, closed whatever connect returned, so only whether the connection was
    // accepted is reported.
    const int fd = socket(family, SOCK_STREAM, 0);
    if (fd < 0) return false;
    int rc = -1;
    if (family == AF_INET) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        // The address is parsed from text and the port is stored in network byte order.
        inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        rc = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET6, address.c_str(), &a.sin6_addr);
        rc = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    close(fd);
    return rc == 0;
}

// Reads the bundle's NetAdapterList and turns each entry's PathPattern into a path with a leading
// slash; a missing or non-array list gives no paths, and an entry without PathPattern gives "/".
std::vector<std::string> adapterPaths() {
    std::vector<std::string> paths;
    auto list = plat::Bundle::main().propertyList("NetAdapterList");
    if (list && list->is_array())
        for (const auto& e : *list) paths.push_back("/" + e.value("PathPattern", std::string()));
    return paths;
}

}  // namespace

// While running, the fixture writes its base URL into both the server and barcode settings; after
// stop the server setting must no longer name this port.
TEST_F(QueryServerTest, FixturePointsTheAppAtTheServer) {
    EXPECT_EQ(plat::Settings::shared().value(plat::setting::kServerBaseURL), server.baseURL());
    EXPECT_EQ(plat::Settings::shared().value(plat::setting::kBarcodeServiceHost), server.baseURL());
    server.stop();
    EXPECT_NE(plat::Settings::shared().value(plat::setting::kServerBaseURL),
              "http://127.0.0.1:" + std::to_string(server.port()));
}

// Posts an empty form to each of the nine adapter paths in list order and checks the content type,
// and for JSON answers one key, against the table, whose rows must follow the bundle's order. The
// server log must then list the same paths in the same order.
TEST_F(QueryServerTest, EveryAdapterPathAnswers) {
    const auto paths = adapterPaths();
    ASSERT_EQ(paths.size(), 9u);
    struct Expect {
        std::string contentType;
        std::string key;  // a key the JSON answer has; empty for a page or a document
    } expect[] = {
        {"text/html; charset=utf-8", "xiaotieshi"},        // tips/home
        {"application/json; charset=utf-8", "retCode"},    // drug/query (no data: retCode 2)
        {"text/html; charset=utf-8", "xiaotieshi"},        // tips/more
        {"text/html; charset=utf-8", ""},                  // drug/flow
        {"application/json; charset=utf-8", "retCode"},    // feedback
        {"application/json; charset=utf-8", "versionId"},  // update/check
        {"application/json; charset=utf-8", "retCode"},    // upload/form
        {"application/json; charset=utf-8", "bytes"},      // upload/file
        {"text/xml; charset=utf-8", ""},                   // services/code
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        // The fourth path, drug/flow, gets a code in its query; every other path is posted bare.
        const std::string target = i == 3 ? paths[i] + "?code=81000101250312000011" : paths[i];
        const Reply r = post(server.port(), target, "");
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.contentType, expect[i].contentType);
        // Pages and XML documents have an empty key and are not parsed as JSON.
        if (!expect[i].key.empty() && i < 8) {
            EXPECT_TRUE(r.json().contains(expect[i].key)) << r.body;
        }
    }
    // Log entries can land after the reply, so the test waits until all nine are recorded before
    // reading them.
    ASSERT_TRUE(server.waitForRequests(paths.size()));
    const auto logged = server.requests();
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(logged[i]["path"], paths[i]);
}

// Both tip lists must be JSON without retCode and hold at least three tips; each tip's absolute
// url, fetched through getURL, must answer 200 with a page containing that tip's title.
TEST_F(QueryServerTest, TipListsLinkToServedPages) {
    for (const char* path : {"/tips/home", "/tips/more"}) {
        const json list = post(server.port(), path, "").json();
        ASSERT_TRUE(list["xiaotieshi"].is_array());
        EXPECT_FALSE(list.contains("retCode"));
        EXPECT_GE(list["xiaotieshi"].size(), 3u);
        for (const auto& tip : list["xiaotieshi"]) {
            EXPECT_FALSE(tip["title"].get<std::string>().empty());
            const Reply page = getURL(tip["url"].get<std::string>());
            EXPECT_EQ(page.status, 200);
            EXPECT_NE(page.body.find(tip["title"].get<std::string>()), std::string::npos);
        }
    }
    // A tip page number no list links to answers 404.
    EXPECT_EQ(get(server.port(), "/tips/page/999").status, 404);
}

// The flow page of a known code must show the code and the drug name; a code written as markup
// must give 404 with the markup nowhere in the body.
TEST_F(QueryServerTest, FlowPageOfASupervisionCode) {
    const Reply page = get(server.port(), "/drug/flow?code=81000101250312000028");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("81000101250312000028"), std::string::npos);
    EXPECT_NE(page.body.find("舒和感冒颗粒"), std::string::npos);
    // The code is escaped into the page, never taken as markup.
    const Reply bad = get(server.port(), "/drug/flow?code=%3Cscript%3E");
    EXPECT_EQ(bad.status, 404);
    EXPECT_EQ(bad.body.find("<script>"), std::string::npos);
}

TEST_F(QueryServerTest, PicturesArePngOfTheDrawnSize) {
    const Reply png = get(server.port(), "/images/D01.png");
    ASSERT_EQ(png.status, 200);
    EXPECT_EQ(png.contentType, "image/png");
    // More than 24 bytes guarantees the eight-byte signature and the IHDR width and height fields,
    // bytes 16 to 23, can be read.
    ASSERT_GT(png.body.size(), 24u);
    EXPECT_EQ(png.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto be32 = [&](std::size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(png.body.data() + at);
        // Big-endian assembly: bytes 00 00 00 F0 give 240.
        return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    };
    // In a PNG, bytes 16 to 19 hold the image width and 20 to 23 the height, so the picture must
    // be 240 by 180.
    EXPECT_EQ(be32(16), 240);
    EXPECT_EQ(be32(20), 180);
    EXPECT_EQ(get(server.port(), "/images/D09.png").status, 404);  // the drug without a picture
}

// The detail mixes a newline, quotes, a backslash and form-special characters, so formBody, the
// server's store and its log must all carry every one of them through unchanged.
TEST_F(QueryServerTest, FeedbackIsStoredAndRefusedWhenEmpty) {
    const json feedback = {{"phone", "13800000000"},
                           {"detail", "第一行\n第二行 \"引号\" \\ & + = %"},
                           {"type", "iphone"}};
    json a = post(server.port(), "/feedback", formBody({{"requestdata", feedback.dump()}})).json();
    EXPECT_EQ(a["retCode"], 0);
    EXPECT_FALSE(a["retMessage"].get<std::string>().empty());

    // Each refused object must get retCode 1: an empty detail, a one-digit phone and the detail
    // "__fail__"; text that is not JSON is refused below as well.
    for (const json& refused :
         {json{{"detail", ""}}, json{{"phone", "1"}}, json{{"detail", "__fail__"}}}) {
        a = post(server.port(), "/feedback", formBody({{"requestdata", refused.dump()}})).json();
        EXPECT_EQ(a["retCode"], 1) << refused;
    }
    EXPECT_EQ(post(server.port(), "/feedback", formBody({{"requestdata", "{"}})).json()["retCode"],
              1);

    const json stored = get(server.port(), "/sample/feedback").json();
    // Only the accepted feedback is stored, so refused ones are not kept, and it must equal the
    // sent object field for field.
    ASSERT_EQ(stored["feedback"].size(), 1u);
    EXPECT_EQ(stored["feedback"][0], feedback);
    // The log holds requestdata parsed as JSON rather than as the escaped string.
    EXPECT_EQ(server.requests("/feedback").front()["requestdata"], feedback);
}

// With a data folder set, each feedback is appended to feedback.jsonl as one JSON object per line,
// in the order sent.
TEST(QueryServerData, FeedbackIsAppendedToTheDataFolder) {
    QueryServerFixture::Options options;
    options.dataDir = testing_support::makeTempDir("feedback");
    QueryServerFixture server(options);
    ASSERT_TRUE(server.start()) << server.error();
    for (const char* text : {"一", "二"})
        post(server.port(), "/feedback",
             formBody({{"requestdata", json{{"detail", text}}.dump()}}));
    std::ifstream in(options.dataDir + "/feedback.jsonl");
    std::string line;
    std::vector<json> lines;
    while (std::getline(in, line)) lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["detail"], "二");
}

// The server runs as build 32: an older versionId gets updateFlag 1, the same or a newer one 0,
// and an empty requestdata also 0. Every answer carries versionId 32 and the three string fields.
TEST(QueryServerData, UpdateCheckAnnouncesTheBuildFlag) {
    QueryServerFixture::Options options;
    options.build = 32;
    QueryServerFixture server(options);
    ASSERT_TRUE(server.start()) << server.error();
    struct Case {
        std::string sent;
        int flag;
    } cases[] = {{R"({"type":"2","versionId":"31"})", 1},
                 {R"({"type":"2","versionId":"32"})", 0},
                 {R"({"type":"2","versionId":"33"})", 0},
                 {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        const json a =
            post(server.port(), "/update/check", formBody({{"requestdata", c.sent}})).json();
        EXPECT_EQ(a["retCode"], 0);
        EXPECT_EQ(a["versionId"], 32);
        EXPECT_EQ(a["updateFlag"], c.flag);
        EXPECT_TRUE(a["updateInfo"].is_string() && a["versionNo"].is_string() &&
                    a["downUrl"].is_string());
    }
    // The logged requestdata keeps versionId as the string sent, "31".
    EXPECT_EQ(server.requests("/update/check").front()["requestdata"]["versionId"], "31");
}

// The user agent carries the analytics key, which the log must replace with four asterisks while
// keeping the rest of the header. The form is decoded, a '+' becoming a space and an empty value
// staying empty, and the query is logged apart from the form. Neither the analytics key nor the
// code query key may appear anywhere in the log file.
TEST_F(QueryServerTest, LogKeepsHeadersFormAndMasksSecrets) {
    const std::string analyticsKey =
        plat::Settings::shared().value(plat::setting::kAnalyticsAppKey);
    ASSERT_GE(analyticsKey.size(), 4u);
    httplib::Client cli("127.0.0.1", server.port());
    httplib::Headers headers = {{"User-Agent", "1.0.0 DEVICE_TOKEN:" + analyticsKey}};
    ASSERT_TRUE(cli.Post("/tips/more?x=1", headers,
                         "a=%E4%B8%80+b&c=", "application/x-www-form-urlencoded"));
    ASSERT_TRUE(server.waitForRequests(1));
    const json entry = server.requests().front();
    EXPECT_EQ(QueryServerFixture::header(entry, "user-agent"), "1.0.0 DEVICE_TOKEN:****");
    EXPECT_EQ(entry["form"], (json{{"a", "一 b"}, {"c", ""}}));
    EXPECT_EQ(entry["query"], (json{{"x", "1"}}));
    EXPECT_EQ(entry["remoteAddr"], "127.0.0.1");
    // seq counts from 1 for the first request a new server receives.
    EXPECT_EQ(entry["seq"], 1);
    std::ifstream in(server.logPath());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(analyticsKey), std::string::npos);
    EXPECT_EQ(text.find(plat::Settings::shared().value(plat::setting::kCodeQueryKey)),
              std::string::npos);
}

TEST_F(QueryServerTest, ListensOnLoopbackAddressOnly) {
    EXPECT_TRUE(connects(AF_INET, "127.0.0.1", server.port()));
    // Another loopback address and IPv6 loopback reach nothing on this port.
    EXPECT_FALSE(connects(AF_INET, "127.0.0.2", server.port()));
    EXPECT_FALSE(connects(AF_INET6, "::1", server.port()));
    // Nor does any address of the machine's interfaces.
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {0};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text,
                  sizeof text);
        if (std::string(text) == "127.0.0.1") continue;
        EXPECT_FALSE(connects(AF_INET, text, server.port())) << text;
    }
    freeifaddrs(list);
}

// An unknown path answers HTTP 404 with retCode 404 in a JSON body and is still logged.
TEST_F(QueryServerTest, UnknownPathsAnswer404AndAreLogged) {
    const Reply r = post(server.port(), "/no/such/path", "");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.json()["retCode"], 404);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().front()["path"], "/no/such/path");
}

// The barcode service answers XML; the second code gets retcode 5 and the third a body without any
// info element. The log keeps the path's last word and the full target, empty parameters included.
TEST_F(QueryServerTest, XmlBarcodeService) {
    Reply r = get(server.port(), "/services/code/query?code=6901234000016&phone=1&imei=&tdId=");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, "text/xml; charset=utf-8");
    // The document element is the info element itself.
    EXPECT_NE(r.body.find("?>\n<info>\n  <retcode>0</retcode>"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("<prodName>舒和感冒颗粒</prodName>"), std::string::npos);
    r = get(server.port(), "/services/code/query?code=1&phone=&imei=&tdId=");
    EXPECT_NE(r.body.find("<retcode>5</retcode>"), std::string::npos);
    r = get(server.port(), "/services/code/query?code=99999999999999999911&phone=");
    EXPECT_EQ(r.body.find("<info>"), std::string::npos);
    ASSERT_TRUE(server.waitForRequests(3));
    const auto logged = server.requests();
    EXPECT_EQ(logged[0]["word"], "query");
    EXPECT_EQ(logged[0]["target"], "/services/code/query?code=6901234000016&phone=1&imei=&tdId=");
}

// A multipart form of two parts, one named retCode holding 3, makes upload/form answer that
// retCode with a part count of 2, while upload/file reports the body length, 10 for "some bytes".
// The log keeps each part's name and content and the raw file body.
TEST_F(QueryServerTest, UploadPathsLogWhatTheyReceived) {
    const std::string boundary = "b0undary";
    const std::string multipart =
        "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhi\r\n"
        "--" +
        boundary +
        "\r\nContent-Disposition: form-data; name=\"retCode\"\r\n\r\n3\r\n"
        "--" +
        boundary + "--\r\n";
    Reply r = postWithType(server.port(), "/upload/form", multipart,
                           "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json()["retCode"], 3);
    EXPECT_EQ(r.json()["parts"], 2);
    r = post(server.port(), "/upload/file", "some bytes");
    EXPECT_EQ(r.json()["retCode"], 0);
    EXPECT_EQ(r.json()["bytes"], 10);
    ASSERT_TRUE(server.waitForRequests(2));
    const auto logged = server.requests();
    EXPECT_EQ(logged[0]["parts"][0]["name"], "note");
    EXPECT_EQ(logged[0]["parts"][0]["content"], "hi");
    EXPECT_EQ(logged[1]["body"], "some bytes");
}

// A second server on the first one's port must fail to start with an error containing "cannot
// listen"; an unrecognised flag must fail with "unknown flag".
TEST(QueryServerStart, BadFlagsAndABusyPortFailClearly) {
    QueryServerFixture first;
    ASSERT_TRUE(first.start()) << first.error();
    QueryServerFixture::Options busy;
    busy.extraArgs = {"--port", std::to_string(first.port())};
    QueryServerFixture second(busy);
    EXPECT_FALSE(second.start());
    EXPECT_NE(second.error().find("cannot listen"), std::string::npos) << second.error();

    QueryServerFixture::Options bad;
    bad.extraArgs = {"--bogus", "1"};
    QueryServerFixture third(bad);
    EXPECT_FALSE(third.start());
    EXPECT_NE(third.error().find("unknown flag"), std::string::npos) << third.error();
}

// A key put into Settings before the server starts is masked as "****" in the logged query; the
// override is cleared after stop so later tests see the defaults.
TEST(QueryServerSecrets, KeysOverriddenByATestAreMaskedToo) {
    const std::string mapKey = "0123456789abcdef0123456789abcdef";
    plat::Settings::shared().set(plat::setting::kMapServicesKey, mapKey);
    QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_EQ(get(server.port(), "/geo/regeo?lat=39.9&lon=116.4&key=" + mapKey).json()["retCode"],
              0);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().front()["query"]["key"], "****");
    server.stop();
    plat::Settings::shared().clearOverrides();
}

// Each hook prefix answers whatever path follows it: status/N with status N and retCode N, refuse
// with 200 and retCode 1, empty with 200 and retCode 0.
TEST_F(QueryServerTest, FailureHooksAnswerEveryPathBelowThemAlike) {
    struct Case {
        std::string path;
        int status;
        int retCode;
    } cases[] = {{"/sample/status/500/feedback", 500, 500},
                 {"/sample/status/503/geo/around?lat=1&lon=2", 503, 503},
                 {"/sample/status/404", 404, 404},
                 {"/sample/refuse/geo/around?keyword=药店", 200, 1},
                 {"/sample/refuse/drug/flow", 200, 1},
                 {"/sample/empty/geo/around?lat=39.9&lon=116.4&keyword=药店", 200, 0}};
    for (const auto& c : cases) {
        Reply r = get(server.port(), c.path);
        ASSERT_TRUE(r.ok) << c.path;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.json().value("retCode", -1), c.retCode) << c.path;
        // Posted forms answer the same.
        EXPECT_EQ(post(server.port(), c.path.substr(0, c.path.find('?')), "a=1").status, c.status)
            << c.path;
    }
    // The empty hook answers an empty pois array even with no query at all.
    EXPECT_EQ(get(server.port(), "/sample/empty/geo/around").json()["pois"], json::array());
    // A status that is not a failure is no hook.
    EXPECT_EQ(get(server.port(), "/sample/status/200/feedback").status, 404);
    // Both the GET and the POST to the refused flow path are logged under that path.
    EXPECT_EQ(server.requests("/sample/refuse/drug/flow").size(), 2u);
}
