// The place-search client against the sample server's map stand-in.
#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/services/PlaceSearch.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using namespace plat;
using testing_support::QueryServerTest;

namespace {

// Collects whichever delegate callback arrives. Each one bumps calls, so tests wait on calls > 0
// and then look at which of regeo, around or failure was filled; a later callback overwrites the
// earlier value.
struct Recorder : PlaceSearchDelegate {
    int calls = 0;
    std::optional<ReGeocodeSearchResponse> regeo;
    std::optional<PlaceSearchResponse> around;
    std::string failure;
    void onReGeocodeSearchDone(PlaceSearch&, const ReGeocodeSearchRequest&,
                               const ReGeocodeSearchResponse& r) override {
        ++calls;
        regeo = r;
    }
    void onPlaceSearchDone(PlaceSearch&, const PlaceAroundSearchRequest&,
                           const PlaceSearchResponse& r) override {
        ++calls;
        around = r;
    }
    void searchRequestDidFail(PlaceSearch&, const std::string& error) override {
        ++calls;
        failure = error;
    }
};

// Builds a reverse-geocode request at the given point with requireExtension on, the form every
// reverse-geocoding case here sends.
ReGeocodeSearchRequest at(double lat, double lon) {
    ReGeocodeSearchRequest r;
    r.location = {lat, lon};
    r.requireExtension = true;
    return r;
}

}  // namespace

TEST_F(QueryServerTest, ReverseGeocodingGivesTheProvinceOrFails) {
    // An empty province marks a case that must end in searchRequestDidFail with a non-empty error
    // instead of an answer; (0, 0) is that case here.
    struct Case {
        double lat, lon;
        std::string province;  // empty: the search fails
    } cases[] = {{39.915, 116.404, "北京市"}, {31.2304, 121.4737, "上海市"}, {0, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.province);
        // A fresh recorder and client per case start calls at zero, so the wait below only ends on
        // this case's own callback.
        Recorder rec;
        PlaceSearch search("0d4e6b8a2c1f3e5d7a9b0c2d4e6f8a1b", &rec);
        search.ReGeocodeSearch(at(c.lat, c.lon));
        // ASSERT stops the test if runUntil gives up without any callback, instead of going on to
        // read empty results.
        ASSERT_TRUE(testing_support::runUntil([&] { return rec.calls > 0; }));
        if (c.province.empty()) {
            EXPECT_FALSE(rec.failure.empty());
        } else {
            ASSERT_TRUE(rec.regeo && rec.regeo->regeocode);
            EXPECT_EQ(rec.regeo->regeocode->addressComponent.province, c.province);
            EXPECT_FALSE(rec.regeo->regeocode->formattedAddress.empty());
        }
    }
    // The cases run in order, so the last request to /geo/regeo is the (0, 0) one: its latitude
    // goes out with six decimals, "0.000000", and the key travels as a query parameter.
    auto sent = server.lastRequest("/geo/regeo");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["method"], "GET");
    EXPECT_EQ((*sent)["query"]["lat"], "0.000000");
    EXPECT_TRUE((*sent)["query"].contains("key"));
}

TEST_F(QueryServerTest, PharmaciesAroundAPositionNearestFirst) {
    Recorder rec;
    PlaceSearch search("k", &rec);
    PlaceAroundSearchRequest request;
    request.location = {39.915, 116.404};
    request.keywords = "药店";
    request.searchType = 3;
    request.sortrule = 1;
    request.requireExtension = true;
    request.offset = 10;
    search.PlaceAroundSearch(request);
    ASSERT_TRUE(testing_support::runUntil([&] { return rec.calls > 0; }));
    ASSERT_TRUE(rec.around) << rec.failure;
    // count is the server's total of matching places while pois holds one page: 20 found, 10
    // returned because offset is 10.
    EXPECT_EQ(rec.around->count, 20);
    ASSERT_EQ(rec.around->pois.size(), 10u);
    // Each distance must be no smaller than the one before it, the order sortrule 1 asks for here.
    for (std::size_t i = 1; i < rec.around->pois.size(); ++i) {
        EXPECT_LE(rec.around->pois[i - 1].distance, rec.around->pois[i].distance);
    }
    EXPECT_FALSE(rec.around->pois[0].name.empty());
    EXPECT_EQ(server.lastRequest("/geo/around").value()["query"]["keyword"], "药店");
}

TEST_F(QueryServerTest, SearchThatWentReportsNothing) {
    Recorder rec;
    {
        // The client is destroyed at the end of this block, while its request is still
        // outstanding.
        PlaceSearch search("k", &rec);
        search.ReGeocodeSearch(at(39.915, 116.404));
    }
    // The server does receive the request, and running the loop for 0.3 seconds afterwards gives
    // any late answer time to arrive; none may reach the recorder.
    ASSERT_TRUE(server.waitForRequests("/geo/regeo", 1));
    RunLoop::main().runFor(0.3);
    EXPECT_EQ(rec.calls, 0);
}

// Numbers of an answer from a server written apart from the app: every one is range-checked
// before it becomes a coordinate or an integer; the places that fail are left out and the rest
// kept in their order.
TEST(PlaceSearchAnswer, PlacesWithNumbersOutOfRangeAreLeftOutAndTheRestKept) {
    const std::string good = R"("name":"康和大药房","address":"岚桥路18号","tel":"010-1")";
    // Ten entries are bad: longitude 1e308, distance -1e308, latitude -91, longitude 180.5, no
    // latitude, latitude as a string, distance 3e7, no distance, distance 9.2233720368547758e18,
    // and a bare string. Two are kept: the full entry built from good, and the one exactly on -90,
    // -180 with distance 0, which shows the bounds themselves pass.
    const std::string body =
        R"({"retCode":0,"count":1e308,"pois":[)"
        R"({"name":"一","lat":22.54,"lon":1e308,"distance":100},)"
        R"({"name":"二","lat":22.54,"lon":114.05,"distance":-1e308},)"
        R"({"name":"三","lat":-91,"lon":114.05,"distance":100},)"
        R"({"name":"四","lat":22.54,"lon":180.5,"distance":100},)"
        R"({"name":"五","lon":114.05,"distance":100},)"
        R"({"name":"六","lat":"22.54","lon":114.05,"distance":100},)"
        R"({"name":"七","lat":22.54,"lon":114.05,"distance":3e7},)"
        R"({"name":"八","lat":22.54,"lon":114.05},)"
        R"({"name":"九","lat":22.54,"lon":114.05,"distance":9.2233720368547758e18},)"
        R"("not a place",)"
        R"({)" +
        good +
        R"(,"lat":22.5431,"lon":114.0571,"distance":152.7},)"
        R"({"name":"边","lat":-90,"lon":-180,"distance":0}]})";
    testing_support::CannedAnswerServer canned(
        [&](int) { return testing_support::httpAnswer(body); }, 1);
    // Points the client at the canned server for this test only.
    Settings::shared().set(PlaceSearch::kBaseURLSetting, canned.url());
    Recorder rec;
    PlaceSearch search("k", &rec);
    PlaceAroundSearchRequest request;
    request.location = {22.543, 114.057};
    request.keywords = "药店";
    search.PlaceAroundSearch(request);
    ASSERT_TRUE(testing_support::runUntil([&] { return rec.calls > 0; }));
    // Reset right after the wait and before the ASSERTs below, so a failing check cannot return
    // early and leave later tests talking to the canned server.
    Settings::shared().set(PlaceSearch::kBaseURLSetting, "");
    ASSERT_TRUE(rec.around) << rec.failure;
    ASSERT_EQ(rec.around->pois.size(), 2u);
    const auto& kept = rec.around->pois[0];
    EXPECT_EQ(kept.name, "康和大药房");
    EXPECT_EQ(kept.address, "岚桥路18号");
    EXPECT_DOUBLE_EQ(kept.location.latitude, 22.5431);
    EXPECT_DOUBLE_EQ(kept.location.longitude, 114.0571);
    // 152.7 becomes 152: the fractional part is dropped, not rounded.
    EXPECT_EQ(kept.distance, 152);
    EXPECT_EQ(kept.tel, "010-1");
    EXPECT_EQ(rec.around->pois[1].name, "边");
    // The ten left out are counted, so the app can tell them from an answer without places.
    EXPECT_EQ(rec.around->unplaced, 10);
    // A count past any honest number reads as the places given.
    EXPECT_EQ(rec.around->count, 2);
}
