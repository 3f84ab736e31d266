// Reverse geocoding and place search of the sample server (the map stand-in's services).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/QueryServerFixture.h"
#include "tests/tools/QueryServerTestClient.h"

using nlohmann::json;
using namespace query_server_test;
using testing_support::QueryServerTest;

namespace {

// Great-circle distance in metres between two points given in degrees, by the haversine formula on
// a sphere of radius 6,371,000 m; the place search test compares it with the distance the server
// reports.
double haversine(double lat1, double lon1, double lat2, double lon2) {
    // Degrees-to-radians factor; for example 90 degrees times r gives pi/2.
    const double r = M_PI / 180;
    const double a =
        std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
        std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
    // 2·atan2(√a, √(1−a)) is the central angle between the points; when they coincide a is 0 and
    // the result is 0 metres.
    return 2 * 6371000 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// Kept percent-encoded so it can be appended straight to a query string without escaping again.
const std::string kPharmacy = "%E8%8D%AF%E5%BA%97";  // 药店

}  // namespace

// Each case is sent as a GET query. A retCode of 0 must come with province, city and district
// strings, and any other code with no province at all: 1 for the point at 0,0, and 2 for a
// missing, non-numeric or out-of-range latitude.
TEST_F(QueryServerTest, ReverseGeocodingNamesTheProvince) {
    struct Case {
        std::string query;
        int retCode;
        std::string province;
    } cases[] = {
        {"lat=39.915&lon=116.404", 0, "北京市"},
        {"lat=31.2304&lon=121.4737", 0, "上海市"},
        {"lat=39.0842&lon=117.2009", 0, "天津市"},
        {"lat=23.1291&lon=113.2644", 0, "广东省"},
        {"lat=30.5728&lon=104.0668", 0, "四川省"},
        {"lat=0&lon=0", 1, ""},
        {"lat=39.9", 2, ""},
        {"lat=abc&lon=116", 2, ""},
        {"lat=91&lon=116", 2, ""},
    };
    for (const auto& c : cases) {
        // Labels any failing expectation with the query that produced it.
        SCOPED_TRACE(c.query);
        const json a = get(server.port(), "/geo/regeo?" + c.query).json();
        EXPECT_EQ(a["retCode"], c.retCode);
        if (c.retCode == 0) {
            EXPECT_EQ(a["province"], c.province);
            EXPECT_TRUE(a["city"].is_string() && a["district"].is_string());
        } else {
            EXPECT_FALSE(a.contains("province"));
        }
    }
    // A form body works as well as the query string.
    EXPECT_EQ(post(server.port(), "/geo/regeo", "lat=31.23&lon=121.47").json()["province"],
              "上海市");
}

// Two pages of ten within 2000 m are walked as one list of twenty, so ordering by distance must
// hold across the page boundary, not only within a page.
TEST_F(QueryServerTest, PlaceSearchPagesPharmaciesByDistance) {
    const double lat = 39.915, lon = 116.404;
    const std::string base = "/geo/around?lat=39.915&lon=116.404&keyword=" + kPharmacy;
    const json page1 = get(server.port(), base + "&page=1&pageSize=10&radius=2000").json();
    const json page2 = get(server.port(), base + "&page=2&pageSize=10&radius=2000").json();
    ASSERT_EQ(page1["retCode"], 0);
    // count is the total found within the radius, not the number on this page.
    EXPECT_EQ(page1["count"], 20);
    ASSERT_EQ(page1["pois"].size(), 10u);
    ASSERT_EQ(page2["pois"].size(), 10u);
    // Starting at -1 lets the first distance, which is at least 0, pass the ordering check.
    long long previous = -1;
    int withoutPhone = 0, twoPhones = 0;
    for (const auto* page : {&page1, &page2}) {
        for (const auto& poi : (*page)["pois"]) {
            const long long d = poi["distance"].get<long long>();
            EXPECT_GE(d, previous);
            previous = d;
            EXPECT_LE(d, 2000);
            // The reported distance must match the haversine distance from the request point to
            // the place's own coordinates within one metre, so it is derived from those
            // coordinates as whole metres.
            EXPECT_NEAR(static_cast<double>(d),
                        haversine(lat, lon, poi["lat"].get<double>(), poi["lon"].get<double>()),
                        1.0);
            EXPECT_FALSE(poi["name"].get<std::string>().empty());
            EXPECT_FALSE(poi["address"].get<std::string>().empty());
            const std::string tel = poi["tel"];
            if (tel.empty()) ++withoutPhone;
            // A semicolon marks a telephone field holding more than one number; the data must
            // contain this case and an empty field at least once each.
            if (tel.find(';') != std::string::npos) ++twoPhones;
        }
    }
    EXPECT_GT(withoutPhone, 0);
    EXPECT_GT(twoPhones, 0);

    // The same place gives the same pharmacies; past the last page there are none.
    EXPECT_EQ(get(server.port(), base + "&page=1&pageSize=10&radius=2000").json(), page1);
    // Page 3 would start at item 21 of 20, so its list is empty while count still reports the full
    // total.
    const json page3 = get(server.port(), base + "&page=3&pageSize=10&radius=2000").json();
    EXPECT_EQ(page3["count"], 20);
    EXPECT_TRUE(page3["pois"].empty());
    // Defaults: first page of 10.
    EXPECT_EQ(get(server.port(), base).json()["pois"].size(), 10u);
}

// Another keyword finds nothing, a missing keyword or latitude gives retCode 2, and the pharmacy
// query sent as a form body finds all twenty.
TEST_F(QueryServerTest, PlaceSearchRefusesBadInputAndFindsNoOtherShops) {
    EXPECT_EQ(get(server.port(), "/geo/around?lat=39.9&lon=116.4&keyword=%E9%A4%90%E5%8E%85")
                  .json()["count"],
              0);  // 餐厅
    EXPECT_EQ(get(server.port(), "/geo/around?lat=39.9&lon=116.4").json()["retCode"], 2);
    EXPECT_EQ(get(server.port(), "/geo/around?lon=116.4&keyword=" + kPharmacy).json()["retCode"],
              2);
    EXPECT_EQ(post(server.port(), "/geo/around", "lat=39.9&lon=116.4&keyword=" + kPharmacy)
                  .json()["count"],
              20);
}
