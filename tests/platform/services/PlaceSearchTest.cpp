// The place-search client against the sample server's map stand-in.
#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/services/PlaceSearch.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using namespace plat;
using testing_support::QueryServerTest;

namespace {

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

ReGeocodeSearchRequest at(double lat, double lon) {
    ReGeocodeSearchRequest r;
    r.location = {lat, lon};
    r.requireExtension = true;
    return r;
}

}  // namespace

TEST_F(QueryServerTest, ReverseGeocodingGivesTheProvinceOrFails) {
    struct Case {
        double lat, lon;
        std::string province;  // empty: the search fails
    } cases[] = {{39.915, 116.404, "北京市"}, {31.2304, 121.4737, "上海市"}, {0, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.province);
        Recorder rec;
        PlaceSearch search("0d4e6b8a2c1f3e5d7a9b0c2d4e6f8a1b", &rec);
        search.ReGeocodeSearch(at(c.lat, c.lon));
        ASSERT_TRUE(testing_support::runUntil([&] { return rec.calls > 0; }));
        if (c.province.empty()) {
            EXPECT_FALSE(rec.failure.empty());
        } else {
            ASSERT_TRUE(rec.regeo && rec.regeo->regeocode);
            EXPECT_EQ(rec.regeo->regeocode->addressComponent.province, c.province);
            EXPECT_FALSE(rec.regeo->regeocode->formattedAddress.empty());
        }
    }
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
    EXPECT_EQ(rec.around->count, 20);
    ASSERT_EQ(rec.around->pois.size(), 10u);
    for (std::size_t i = 1; i < rec.around->pois.size(); ++i) {
        EXPECT_LE(rec.around->pois[i - 1].distance, rec.around->pois[i].distance);
    }
    EXPECT_FALSE(rec.around->pois[0].name.empty());
    EXPECT_EQ(server.lastRequest("/geo/around").value()["query"]["keyword"], "药店");
}

TEST_F(QueryServerTest, SearchThatWentReportsNothing) {
    Recorder rec;
    {
        PlaceSearch search("k", &rec);
        search.ReGeocodeSearch(at(39.915, 116.404));
    }
    ASSERT_TRUE(server.waitForRequests("/geo/regeo", 1));
    RunLoop::main().runFor(0.3);
    EXPECT_EQ(rec.calls, 0);
}
