// The shared client: its adapter list, its request and answer settings, and the cookies it
// deletes on creation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "net/DataManager.h"
#include "net/NetAdapterIndex.h"
#include "net/NetHttpClient.h"
#include "net/pipeline/NetUploader.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPCookieStorage.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"
#include "util/TLHelper.h"

namespace fs = std::filesystem;
using plat::HTTPCookie;
using plat::HTTPCookieStorage;

namespace {

// Points the main bundle at a folder holding only the given adapter list (or none) while the
// object lives.
class AdapterListBundle {
  public:
    // The setting is read before the root moves, so that read happens while the bundle still
    // points at its own folder. A null plist leaves the temporary folder empty, which stands for a
    // missing list.
    explicit AdapterListBundle(const std::string* plist) {
        plat::Settings::shared().value(plat::setting::kServerBaseURL);  // settings read first
        original_ = plat::Bundle::main().bundlePath();
        const std::string dir = testing_support::makeTempDir("bundle");
        if (plist) std::ofstream(fs::path(dir) / "NetAdapterList.plist") << *plist;
        plat::Bundle::main().setRoot(dir);
    }
    // Restoring in the destructor puts the real bundle back even when an ASSERT leaves the test
    // scope early.
    ~AdapterListBundle() { plat::Bundle::main().setRoot(original_); }

  private:
    std::string original_;
};

// Builds one list entry; requestType is passed as raw plist markup so a test can give it as an
// integer or as a string.
std::string entry(const std::string& path, const std::string& response,
                  const std::string& requestType) {
    return "<dict><key>RequestDTO</key><string>RequestDTO</string><key>PathPattern</key><string>" +
           path + "</string><key>ResponseDTO</key><string>" + response +
           "</string><key>Describe</key><string>d</string><key>RequestType</key>" + requestType +
           "</dict>";
}

}  // namespace

// The manager's client and the shared client are the same object, and its nine entries are read in
// file order, so each enum value indexes its own entry.
TEST(NetHttpClient, SharedClientReadsTheBundledListInOrder) {
    NetHttpClient& client = DataManager::sharedManager().httpClient();
    EXPECT_EQ(&client, &NetHttpClient::sharedHTTPClient());
    EXPECT_EQ(client.rootUrl(), plat::Settings::shared().value(plat::setting::kServerBaseURL));
    const auto& list = client.adapterMappingList();
    ASSERT_EQ(list.size(), 9u);
    struct Want {
        NetAdapterIndex index;
        const char* response;
        const char* path;
    } wants[] = {{NetAdapterHomeData, "ALLittleResponseDTO", "tips/home"},
                 {NetAdapterDrugInfo, "ALDrugInfoDTO", "drug/query"},
                 {NetAdapterMoreTips, "ALLittleResponseDTO", "tips/more"},
                 {NetAdapterDrugFlow, "ResponseDTO", "drug/flow"},
                 {NetAdapterFeedback, "ResponseDTO", "feedback"},
                 {NetAdapterUpdateInfo, "UpdateInfoResponseDTO", "update/check"}};
    for (const auto& w : wants) {
        EXPECT_EQ(list[w.index].responseDTO, w.response);
        EXPECT_EQ(list[w.index].pathPattern, w.path);
        EXPECT_FALSE(list[w.index].requestDTO.empty());
    }
    // The entries of the pipeline's other ways follow the six of the live requests.
    EXPECT_EQ(list[6].pathPattern, "upload/form");
    EXPECT_EQ(list[7].pathPattern, "upload/file");
    EXPECT_EQ(list[8].requestDTO, "ACodeQueryRequestDTO");
    // Index 9 is one past a nine-entry list; the lookup gives an empty model instead of failing.
    EXPECT_EQ(client.mappingModelAtIndex(9).pathPattern, "");
    EXPECT_EQ(client.mappingModelAtIndex(9).responseDTO, "");
}

TEST(NetHttpClient, RequestWriterAnswerReaderAndUploadQueue) {
    // Port 9 is never contacted here; the test only reads settings built at construction.
    auto client = std::make_shared<NetHttpClient>("http://127.0.0.1:9/api");
    auto writer = client->requestSerializer();
    EXPECT_EQ(writer->valueForHTTPHeaderField("Accept"), "*/*");
    // Asked as "content-type", the header is still found, so the lookup does not depend on letter
    // case.
    EXPECT_EQ(writer->valueForHTTPHeaderField("content-type"),
              "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(writer->valueForHTTPHeaderField("User-Agent"),
              TLHelper::sharedTLHelper().customUserAgent());
    EXPECT_DOUBLE_EQ(writer->timeoutInterval(), 120);
    const auto& types = client->responseSerializer()->acceptableContentTypes();
    for (const char* t : {"application/json", "text/plain", "text/html"}) {
        EXPECT_TRUE(types.count(t)) << t;
    }
    ASSERT_TRUE(client->netUploader());
    EXPECT_EQ(client->netUploader()->baseURL(), "http://127.0.0.1:9/api/");
    // Pointer equality: the uploader shares the client's serializer objects rather than holding
    // copies.
    EXPECT_EQ(client->netUploader()->requestSerializer(), writer);
    EXPECT_EQ(client->netUploader()->responseSerializer(), client->responseSerializer());
}

TEST(NetHttpClient, ShortListTextRequestTypeAndMissingList) {
    {
        // Four entries, with requestType given as integer 0, string "1", string "x" and integer 3.
        const std::string plist =
            "<plist><array>" + entry("tips/home", "ALLittleResponseDTO", "<integer>0</integer>") +
            entry("drug/query", "ALDrugInfoDTO", "<string>1</string>") +
            entry("tips/more", "ALLittleResponseDTO", "<string>x</string>") +
            entry("drug/flow", "ResponseDTO", "<integer>3</integer>") + "</array></plist>";
        AdapterListBundle bundle(&plist);
        auto client = std::make_shared<NetHttpClient>("http://127.0.0.1:9");
        ASSERT_EQ(client->adapterMappingList().size(), 4u);
        EXPECT_EQ(client->mappingModelAtIndex(NetAdapterDrugInfo).pathPattern, "drug/query");
        // The string "1" is read as 1, while the string "x" below comes out as 0.
        EXPECT_EQ(client->mappingModelAtIndex(NetAdapterDrugInfo).requestType, 1);
        EXPECT_EQ(client->mappingModelAtIndex(NetAdapterMoreTips).requestType, 0);
        EXPECT_EQ(client->mappingModelAtIndex(NetAdapterDrugFlow).pathPattern, "drug/flow");
        // NetAdapterFeedback indexes past the four entries, so it gets an empty model.
        EXPECT_EQ(client->mappingModelAtIndex(NetAdapterFeedback).pathPattern, "");
        EXPECT_EQ(client->mappingModelAtIndex(NetAdapterUpdateInfo).responseDTO, "");
    }
    {
        // With no list file at all, the list is empty and every lookup gives an empty model.
        AdapterListBundle bundle(nullptr);
        auto client = std::make_shared<NetHttpClient>("http://127.0.0.1:9");
        EXPECT_TRUE(client->adapterMappingList().empty());
        EXPECT_EQ(client->mappingModelAtIndex(NetAdapterDrugInfo).pathPattern, "");
    }
}

TEST(NetHttpClient, CreationDeletesTheServerCookiesAndKeepsOtherHosts) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    auto& jar = HTTPCookieStorage::sharedHTTPCookieStorage();
    // The jar is shared, so it is emptied first to make the cookie count below exact.
    jar.deleteAllCookies();
    // This cookie belongs to the server's own host; the next one is for localhost, a different
    // host name for the same server.
    jar.setCookie(HTTPCookie{"JSESSIONID", "stale", "127.0.0.1", "/", false, false, false, 0});
    jar.setCookie(HTTPCookie{"other", "kept", "localhost", "/", false, false, false, 0});

    // The jar is the one curl sends from: a request to the server carries the cookie.
    auto send = [&](const std::string& base) {
        bool done = false;
        auto plain = std::make_shared<plat::HTTPClient>(base);
        plain->responseSerializer()->setAcceptableContentTypes({"text/html"});
        plain->POST(
            "/tips/home", nullptr, [&](auto&, auto&) { done = true; },
            [&](auto&, auto&) { done = true; });
        EXPECT_TRUE(testing_support::runUntil([&] { return done; }));
        return testing_support::QueryServerFixture::header(*server.lastRequest("/tips/home"),
                                                           "Cookie");
    };
    // Before a NetHttpClient exists, the stale cookie still goes out with the request.
    EXPECT_EQ(send(server.baseURL()), "JSESSIONID=stale");

    // Creating the client removes only the cookies for its server's host: one cookie is left, and
    // it is the localhost one.
    auto client = std::make_shared<NetHttpClient>(server.baseURL());
    EXPECT_TRUE(jar.cookiesForURL(server.baseURL()).empty());
    ASSERT_EQ(jar.cookies().size(), 1u);
    EXPECT_EQ(jar.cookies()[0].domain, "localhost");
    EXPECT_EQ(send(server.baseURL()), "");
    const std::string otherHost = "http://localhost:" + std::to_string(server.port());
    // Reaching the same server through localhost sends the kept cookie, so it survives and still
    // works.
    EXPECT_EQ(send(otherHost), "other=kept");
    // Emptied again so later tests start with a clean jar.
    jar.deleteAllCookies();
}
